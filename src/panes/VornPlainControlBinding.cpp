/*
 * Carries option values between property list values and plain Qt controls. setupControl fills a
 * control from the PPD and attaches a payload of keywords; getValueFromControl and setValue then
 * translate between the control's state and a keyword through that payload, so setup has to come
 * first for sliders, matrices and keyword check boxes. Pop-ups can also be filled item by item
 * with addMenuItem. The payloads live in the controls themselves, as a dynamic property or as menu
 * item data, and each entry point picks its helper by the control's Qt class, leaving other
 * classes alone.
 */
#include "VornPlainControlBinding.h"

#include "formatters/qt/VornMaxBytesFormatter.h"
#include "formatters/qt/VornMaxLengthFormatter.h"
#include "formatters/qt/VornTextFormatter.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "ppd/VornPpdFile.h"
#include "util/PasswordScrambler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <tuple>

namespace vorn {

namespace {

// Keys of the payload maps. Callers outside this file pass them as plain text, as slotStart does
// with "optionKeyword", so a changed spelling would break those lookups without a compile error.
constexpr const char* kTitle = "title";
constexpr const char* kMainKeyword = "mainKeyword";
constexpr const char* kOptionKeyword = "optionKeyword";
constexpr const char* kOptionKeywords = "optionKeywords";
constexpr const char* kOptionAliases = "optionAliases";

// Reads the text as UTF-8; toStdString is the way back, so keywords survive the round trip.
QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

QStringList qtList(const std::vector<std::string>& texts)
{
    QStringList list;
    list.reserve(qsizetype(texts.size()));
    for (const std::string& text : texts)
        list.append(qt(text));
    return list;
}

// A missing property or one that is no map gives an empty map, so a lookup in it yields an invalid
// variant.
QVariantMap payloadOf(const QObject* object)
{
    return object->property(VornPlainControlBinding::kRepresentedObjectProperty).toMap();
}

// Tells a map payload from the bare keyword string that setupMatrix puts on a button.
bool hasPayloadMap(const QObject* object)
{
    return object->property(VornPlainControlBinding::kRepresentedObjectProperty).typeId()
        == QMetaType::QVariantMap;
}

void setPayload(QObject* object, const QVariant& payload)
{
    object->setProperty(VornPlainControlBinding::kRepresentedObjectProperty, payload);
}

// The payload's keywords, or nothing when it holds no array of them.
std::optional<QStringList> payloadKeywords(const QObject* object)
{
    // Both list types are accepted. An empty list is still a list and differs from nothing: check
    // boxes take the absence of keywords as the sign that they hold a boolean.
    const QVariant keywords = payloadOf(object).value(kOptionKeywords);
    if (keywords.typeId() != QMetaType::QStringList && keywords.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return keywords.toStringList();
}

// Every echo mode but Normal counts, including NoEcho and PasswordEchoOnEdit. Values of such
// fields travel scrambled.
bool isSecure(const QLineEdit* field)
{
    return field->echoMode() != QLineEdit::Normal;
}

bool hasEscapingFormatter(const QLineEdit* field)
{
    // qobject_cast turns a null formatter into null, so a field without one gives false. True
    // therefore means that formatterOf returns an object, which setTextFieldValue relies on.
    QObject* formatter = VornTextFormatter::formatterOf(field);
    return qobject_cast<VornMaxBytesFormatterWithEscape*>(formatter)
        || qobject_cast<VornMaxLengthFormatterWithEscape*>(formatter);
}

// Aliases and keywords of a main keyword; nothing when the PPD lacks either.
struct Choices {
    std::vector<std::string> keywords;
    std::vector<std::string> aliases;
};

// The two lists may differ in length; code that pairs them has to stop at the shorter one.
std::optional<Choices> choicesOf(const VornPpdFile& ppd, const std::string& mainKeyword)
{
    auto keywords = ppd.optionKeywords(mainKeyword);
    auto aliases = ppd.optionAliases(mainKeyword);
    if (!keywords || !aliases || keywords->empty() || aliases->empty())
        return std::nullopt;
    return Choices { std::move(*keywords), std::move(*aliases) };
}

// A radio matrix's cells row by row, each with its index in the matrix: the
// buttons' positions in the grid layout that holds them all, or the group's
// order when they are not in one.
struct Cell {
    QAbstractButton* button;
    // Row and column count from the group's own top left cell once matrixCells has shifted them.
    // Without a common grid the row is 0 and the column is the button's place in the group.
    int row;
    int column;
};

// Searches depth first: the layout itself when it is a grid that holds the widget directly, then
// its nested layouts. An item that is no layout passes null into the recursion, which ends there.
QGridLayout* gridHolding(QLayout* layout, QWidget* widget)
{
    if (!layout)
        return nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(layout); grid && grid->indexOf(widget) >= 0)
        return grid;
    for (int i = 0; i < layout->count(); ++i) {
        if (QGridLayout* grid = gridHolding(layout->itemAt(i)->layout(), widget))
            return grid;
    }
    return nullptr;
}

// Writes the matrix width to columns, which callers need to turn a cell into an index. Buttons at
// grid rows 1 to 2 and columns 2 to 3 become rows 0 to 1 and columns 0 to 1 with a width of 2, so
// the last one has index 1 * 2 + 1 = 3.
std::vector<Cell> matrixCells(const QButtonGroup* group, int* columns)
{
    const QList<QAbstractButton*> buttons = group->buttons();
    std::vector<Cell> cells;
    QGridLayout* grid = nullptr;
    for (QAbstractButton* button : buttons) {
        QWidget* parent = button->parentWidget();
        QGridLayout* holder = parent ? gridHolding(parent->layout(), button) : nullptr;
        // One button outside a grid, or in a different grid, makes positions incomparable, so the
        // whole group falls back to its own order.
        if (!holder || (grid && holder != grid)) {
            grid = nullptr;
            break;
        }
        grid = holder;
    }
    // An empty group ends up here too, with no cells and a width of 0, so the minimum search below
    // has at least one button.
    if (!grid) {
        for (QAbstractButton* button : buttons)
            cells.push_back({ button, 0, int(cells.size()) });
        *columns = int(cells.size());
        return cells;
    }
    int firstRow = INT_MAX, firstColumn = INT_MAX, lastColumn = 0;
    for (QAbstractButton* button : buttons) {
        // getItemPosition fills in the spans as well, but only the starting row and column of a
        // button are used.
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rowSpan, &columnSpan);
        cells.push_back({ button, row, column });
        firstRow = std::min(firstRow, row);
        firstColumn = std::min(firstColumn, column);
        lastColumn = std::max(lastColumn, column);
    }
    // Labels or margins in the same grid may push the buttons away from row 0 and column 0; the
    // shift keeps such offsets out of the index.
    for (Cell& cell : cells) {
        cell.row -= firstRow;
        cell.column -= firstColumn;
    }
    // The group lists its buttons in the order they were added. setMatrixValue needs the cells of
    // a row side by side, and setupMatrix needs rising indices.
    std::sort(cells.begin(), cells.end(),
        [](const Cell& a, const Cell& b) { return std::tie(a.row, a.column) < std::tie(b.row, b.column); });
    *columns = lastColumn - firstColumn + 1;
    return cells;
}

void setupPopup(QComboBox* menu, const VornPpdFile& ppd, const std::string& mainKeyword)
{
    const auto choices = choicesOf(ppd, mainKeyword);
    if (!choices)
        return;
    // Cleared only once the PPD has offered choices, so a menu with entries of its own keeps them
    // when the keyword is unknown.
    menu->clear();
    const std::size_t count = std::min(choices->keywords.size(), choices->aliases.size());
    for (std::size_t i = 0; i < count; ++i)
        VornPlainControlBinding::addMenuItem(menu, mainKeyword, choices->aliases[i], choices->keywords[i]);
}

// The title decides only about the payload: without one the slider keeps the payload it has, while
// range and steps are set either way.
void setupSlider(QSlider* slider, const VornPpdFile& ppd, const std::string& mainKeyword,
    const std::optional<std::string>& title)
{
    const auto choices = choicesOf(ppd, mainKeyword);
    if (!choices)
        return;
    if (title) {
        setPayload(slider,
            QVariantMap { { kTitle, qt(*title) }, { kMainKeyword, qt(mainKeyword) },
                { kOptionKeywords, qtList(choices->keywords) },
                { kOptionAliases, qtList(choices->aliases) } });
    }
    slider->setMinimum(0);
    // One step per keyword: three keywords give the range 0 to 2, with the order reversed as
    // sliderValue explains.
    slider->setMaximum(int(choices->keywords.size()) - 1);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickInterval(1);
    // Tick marks the slider already has are left on their side.
    if (slider->tickPosition() == QSlider::NoTicks)
        slider->setTickPosition(QSlider::TicksBelow);
}

// A PickOne keyword gives the box a keyword for each state; other types get a payload without
// keywords, which makes checkBoxValue return a boolean. With PickOne but no keywords the earlier
// payload stays.
void setupCheckBox(QCheckBox* box, const VornPpdFile& ppd, const std::string& mainKeyword)
{
    if (ppd.uiType(mainKeyword) == VornPpdFile::PickOne) {
        const auto keywords = ppd.optionKeywords(mainKeyword);
        if (!keywords || keywords->empty())
            return;
        setPayload(
            box, QVariantMap { { kMainKeyword, qt(mainKeyword) }, { kOptionKeywords, qtList(*keywords) } });
        return;
    }
    setPayload(box, QVariantMap { { kMainKeyword, qt(mainKeyword) } });
}

void setupTextField(QLineEdit* field, const std::string& mainKeyword, const std::optional<std::string>& title)
{
    // Reading and writing the text works without a payload; this one only serves lookups through
    // representedObject.
    if (title)
        setPayload(field, QVariantMap { { kTitle, qt(*title) }, { kMainKeyword, qt(mainKeyword) } });
}

void setupMatrix(QButtonGroup* group, const VornPpdFile& ppd, const std::string& mainKeyword)
{
    const auto choices = choicesOf(ppd, mainKeyword);
    if (!choices)
        return;
    int columns = 0;
    for (const Cell& cell : matrixCells(group, &columns)) {
        // Gaps in the grid count too: in a matrix three wide, an empty middle cell of the first
        // row leaves the keyword at index 1 unused and the right cell takes index 2.
        const std::size_t index = std::size_t(cell.row) * std::size_t(columns) + std::size_t(cell.column);
        // The cells come with rising indices, so once one is past the lists the rest are as well.
        // Those buttons keep their text and payload.
        if (index >= choices->aliases.size() || index >= choices->keywords.size())
            return;
        cell.button->setText(qt(choices->aliases[index]));
        // The payload is the bare keyword, not a map, because matrixValue returns it whole and
        // setMatrixValue compares it as text.
        setPayload(cell.button, qt(choices->keywords[index]));
    }
}

std::optional<PlistValue> sliderValue(const QSlider* slider)
{
    const auto keywords = payloadKeywords(slider);
    if (!keywords || keywords->isEmpty())
        return std::nullopt;
    // The first keyword sits at the slider's maximum. With five keywords position 4 gives index 0
    // and position 0 gives index 4. setSliderValue must use the same reversal.
    const qsizetype index = keywords->size() - 1 - slider->value();
    // The slider's range can be out of step with its payload, for instance when setup ran without
    // a title; such a position has no value.
    if (index < 0 || index >= keywords->size())
        return std::nullopt;
    return PlistValue(keywords->at(index).toStdString());
}

std::optional<PlistValue> checkBoxValue(const QCheckBox* box)
{
    if (const auto keywords = payloadKeywords(box)) {
        // One keyword cannot stand for two states. With two or more the first means unchecked and
        // the second checked; further ones are never returned.
        if (keywords->size() < 2)
            return std::nullopt;
        return PlistValue(keywords->at(box->isChecked() ? 1 : 0).toStdString());
    }
    return PlistValue(box->isChecked());
}

// The formatter's object value goes before the visible text, since the two may differ. An object
// that is no string is passed over in favour of the text in the field.
std::optional<PlistValue> textFieldValue(const QLineEdit* field)
{
    if (VornTextFormatter* formatter = VornTextFormatter::formatterOf(field)) {
        const QVariant object = formatter->objectValue();
        if (object.typeId() == QMetaType::QString)
            return PlistValue(object.toString().toStdString());
    }
    return PlistValue(field->text().toStdString());
}

std::optional<PlistValue> matrixValue(const QButtonGroup* group)
{
    const QAbstractButton* selected = group->checkedButton();
    if (!selected)
        return std::nullopt;
    const QVariant payload = selected->property(VornPlainControlBinding::kRepresentedObjectProperty);
    // A checked button that never got a payload gives no value, not an empty string.
    if (!payload.isValid())
        return std::nullopt;
    return VornPlainControlBinding::plistValueFromVariant(payload);
}

// Matches by text, so a boolean true selects the item with the keyword "True". Items without a map
// payload are skipped, and a value that matches none leaves the selection alone.
void setPopupValue(QComboBox* menu, const PlistValue& value)
{
    const auto text = VornPlainControlBinding::stringFromObject(value);
    if (!text)
        return;
    for (int i = 0; i < menu->count(); ++i) {
        const QVariant data = menu->itemData(i);
        if (data.typeId() == QMetaType::QVariantMap
            && data.toMap().value(kOptionKeyword).toString() == qt(*text)) {
            menu->setCurrentIndex(i);
            return;
        }
    }
}

void setSliderValue(QSlider* slider, const PlistValue& value)
{
    const auto keywords = payloadKeywords(slider);
    const auto text = VornPlainControlBinding::stringFromObject(value);
    if (!keywords || !text)
        return;
    const qsizetype index = keywords->indexOf(qt(*text));
    // The inverse of sliderValue: of five keywords the one at index 1 puts the slider at 3. An
    // unknown keyword leaves it where it is.
    if (index >= 0)
        slider->setValue(int(keywords->size() - 1 - index));
}

void setCheckBoxValue(QCheckBox* box, const PlistValue& value)
{
    if (const auto keywords = payloadKeywords(box)) {
        const auto text = VornPlainControlBinding::stringFromObject(value);
        // Unlike a slider or pop-up, a box does not keep its state on an unknown value: the index
        // -1 unchecks it, as the first keyword does. Any later keyword checks it.
        const qsizetype index = keywords->size() >= 2 && text ? keywords->indexOf(qt(*text)) : -1;
        box->setChecked(index > 0);
        return;
    }
    if (const PlistString* text = value.asString()) {
        // The comparison is exact, so the texts "true" and "1" both uncheck the box.
        box->setChecked(std::string_view(*text) == "True");
        return;
    }
    if (const bool* flag = value.asBoolean())
        box->setChecked(*flag);
    else if (const auto number = value.toDouble())
        box->setChecked(*number != 0);
    else
        box->setChecked(false);
}

// Undoes the scrambling that getValueFromControl applies, with the same key phrase; the two must
// change together. A value that is no text leaves the field alone.
void setSecureValue(QLineEdit* field, const PlistValue& value)
{
    if (const PlistString* text = value.asString())
        field->setText(qt(decryptString(scramblerKeyPhrase(), *text)));
}

void setTextFieldValue(QLineEdit* field, const PlistValue& value)
{
    if (const PlistString* text = value.asString()) {
        // A field with an escaping formatter receives the value as an object, matching
        // textFieldValue, which reads the object back and not the visible text.
        if (hasEscapingFormatter(field))
            VornTextFormatter::formatterOf(field)->setObjectValue(QVariant(qt(*text)));
        else
            field->setText(qt(*text));
        return;
    }
    if (const auto number = value.toDouble())
        field->setText(qt(formatShortest(*number)));
}

void setMatrixValue(QButtonGroup* group, const PlistValue& value)
{
    const auto text = VornPlainControlBinding::stringFromObject(value);
    if (!text)
        return;
    int columns = 0;
    QAbstractButton* chosen = nullptr;
    int chosenRow = -1;
    for (const Cell& cell : matrixCells(group, &columns)) {
        // Within a row the first match wins, but a match in a later row replaces it. With matches
        // at row 0, columns 1 and 2, and at row 1, column 0, the last of these is chosen. The
        // start value -1 equals no row, so row 0 is not skipped.
        if (cell.row == chosenRow)
            continue; // the first match of a row counts
        if (cell.button->property(VornPlainControlBinding::kRepresentedObjectProperty).toString()
            == qt(*text)) {
            chosen = cell.button;
            chosenRow = cell.row;
        }
    }
    if (!chosen)
        return;
    chosen->setChecked(true);
    // An exclusive group unchecks the other buttons by itself; in any other group this has to be
    // done by hand, or several values would stay checked.
    if (!group->exclusive()) {
        for (QAbstractButton* button : group->buttons()) {
            if (button != chosen)
                button->setChecked(false);
        }
    }
}

} // namespace

// The control is a QObject because a radio matrix comes as its QButtonGroup, which is no widget.
// The title reaches only sliders and text fields.
void VornPlainControlBinding::setupControl(QObject* control, const VornPpdFile& ppd,
    const std::string& mainKeyword, const std::optional<std::string>& title)
{
    if (auto* menu = qobject_cast<QComboBox*>(control))
        setupPopup(menu, ppd, mainKeyword);
    else if (auto* slider = qobject_cast<QSlider*>(control))
        setupSlider(slider, ppd, mainKeyword, title);
    else if (auto* box = qobject_cast<QCheckBox*>(control))
        setupCheckBox(box, ppd, mainKeyword);
    else if (auto* field = qobject_cast<QLineEdit*>(control))
        setupTextField(field, mainKeyword, title);
    else if (auto* group = qobject_cast<QButtonGroup*>(control))
        setupMatrix(group, ppd, mainKeyword);
}

std::optional<PlistValue> VornPlainControlBinding::getValueFromControl(const QObject* control)
{
    if (auto* menu = qobject_cast<const QComboBox*>(control)) {
        const int item = menu->currentIndex();
        // A pop-up without a selection has index -1 and gives no value; so does an item without a
        // keyword in its payload.
        return item < 0 ? std::nullopt : representedObjectOfMenuItem(menu, item, kOptionKeyword);
    }
    if (auto* slider = qobject_cast<const QSlider*>(control))
        return sliderValue(slider);
    if (auto* box = qobject_cast<const QCheckBox*>(control))
        return checkBoxValue(box);
    if (auto* field = qobject_cast<const QLineEdit*>(control)) {
        // Asked before textFieldValue, so that the plain text of a secure field never leaves as a
        // value.
        if (isSecure(field))
            return PlistValue(encryptString(scramblerKeyPhrase(), field->text().toStdString()));
        return textFieldValue(field);
    }
    if (auto* group = qobject_cast<const QButtonGroup*>(control))
        return matrixValue(group);
    return std::nullopt;
}

void VornPlainControlBinding::setValue(const PlistValue& value, QObject* control)
{
    if (auto* menu = qobject_cast<QComboBox*>(control))
        setPopupValue(menu, value);
    else if (auto* slider = qobject_cast<QSlider*>(control))
        setSliderValue(slider, value);
    else if (auto* box = qobject_cast<QCheckBox*>(control))
        setCheckBoxValue(box, value);
    else if (auto* field = qobject_cast<QLineEdit*>(control))
        isSecure(field) ? setSecureValue(field, value) : setTextFieldValue(field, value);
    else if (auto* group = qobject_cast<QButtonGroup*>(control))
        setMatrixValue(group, value);
}

void VornPlainControlBinding::addMenuItem(QComboBox* menu, const std::string& mainKeyword,
    const std::string& optionAlias, const std::string& optionKeyword)
{
    if (!menu)
        return;
    // setMenuItem changes only items that exist, so a blank one is appended first and then filled
    // at the last index.
    menu->addItem(QString());
    setMenuItem(menu, menu->count() - 1, mainKeyword, optionAlias, optionKeyword);
}

void VornPlainControlBinding::setMenuItem(QComboBox* menu, int item,
    const std::optional<std::string>& mainKeyword, const std::optional<std::string>& optionAlias,
    const std::optional<std::string>& optionKeyword)
{
    // All three texts are required; with one missing the item stays entirely as it was, so text
    // and payload cannot come from different options.
    if (!menu || item < 0 || item >= menu->count() || !mainKeyword || !optionAlias || !optionKeyword)
        return;
    menu->setItemText(item, qt(*optionAlias));
    menu->setItemData(
        item, QVariantMap { { kOptionKeyword, qt(*optionKeyword) }, { kMainKeyword, qt(*mainKeyword) } });
}

// The range check comes before the look at the data. Separators and items added without a payload
// give false.
bool VornPlainControlBinding::hasMenuItemPayload(const QComboBox* menu, int item)
{
    return menu && item >= 0 && item < menu->count()
        && menu->itemData(item).typeId() == QMetaType::QVariantMap;
}

std::optional<PlistValue> VornPlainControlBinding::representedObjectOfMenuItem(
    const QComboBox* menu, int item, const std::string& key)
{
    if (!hasMenuItemPayload(menu, item))
        return std::nullopt;
    const QVariant entry = menu->itemData(item).toMap().value(qt(key));
    // A key the payload lacks gives nothing, whereas plistValueFromVariant would turn it into an
    // empty text.
    if (!entry.isValid())
        return std::nullopt;
    return plistValueFromVariant(entry);
}

std::optional<PlistValue> VornPlainControlBinding::representedObject(
    const QObject* control, const std::string& key)
{
    // A group answers through its checked button, and with none checked the pointer becomes null
    // and is caught next. The bare keyword set by setupMatrix is no map and gives nothing here.
    if (auto* group = qobject_cast<const QButtonGroup*>(control))
        control = group->checkedButton();
    if (!control || !hasPayloadMap(control))
        return std::nullopt;
    const QVariant entry = payloadOf(control).value(qt(key));
    if (!entry.isValid())
        return std::nullopt;
    return plistValueFromVariant(entry);
}

void VornPlainControlBinding::setHidden(bool hidden, const std::vector<QWidget*>& controls)
{
    for (QWidget* control : controls) {
        if (control)
            control->setHidden(hidden);
    }
}

void VornPlainControlBinding::setEnabled(bool enabled, const std::vector<QWidget*>& controls)
{
    for (QWidget* control : controls) {
        if (!control)
            continue;
        control->setEnabled(enabled);
        auto* field = qobject_cast<QLineEdit*>(control);
        // A field the user can edit follows its palette as usual; the text colour of a read-only
        // one is set explicitly.
        if (!field || !field->isReadOnly())
            continue;
        // The colour comes from the application's palette, not from the field's own, which an
        // earlier call may have changed already.
        const QPalette standard = QApplication::palette(field);
        const QColor colour = standard.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
        QPalette palette = field->palette();
        // All three groups get the same colour, so the text looks alike whether or not the window
        // is active.
        for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
            palette.setColor(group, QPalette::Text, colour);
        field->setPalette(palette);
    }
}

// Runs the action named in the sender's properties once control is back in the event loop, so the
// current event handler finishes first. The target has to offer it as an invokable method taking a
// QObject*, named without its parameter list.
void VornPlainControlBinding::delayedAction(QObject* sender)
{
    if (!sender)
        return;
    QObject* target = sender->property(kTargetProperty).value<QObject*>();
    const QByteArray action = sender->property(kActionProperty).toByteArray();
    if (!target || action.isEmpty())
        return;
    // The target is the timer's context, so the call is dropped if it is destroyed in the
    // meantime. The sender has no such tie and is held by a QPointer, which turns null on
    // deletion.
    QTimer::singleShot(0, target, [target, action, sender = QPointer<QObject>(sender)] {
        if (!sender)
            return;
        if (!QMetaObject::invokeMethod(target, action.constData(), Q_ARG(QObject*, sender.data())))
            Log::writef("###delayedAction: %s has no action %s(QObject*)", target->metaObject()->className(),
                action.constData());
    });
}

// Gives the text that is compared with keywords in payloads. Arrays and dictionaries have none,
// and the setters that match keywords then find no match.
std::optional<std::string> VornPlainControlBinding::stringFromObject(const PlistValue& value)
{
    if (const PlistString* text = value.asString())
        return std::string(*text);
    if (const bool* flag = value.asBoolean())
        return *flag ? "True" : "False";
    if (const auto number = value.toDouble())
        return formatShortest(*number);
    return std::nullopt;
}

PlistValue VornPlainControlBinding::plistValueFromVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return PlistValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        // The listed integer types share one 64-bit form, which holds every value of an unsigned
        // int. An unsigned 64-bit number is not among them and becomes text below.
        return PlistValue(std::int64_t(value.toLongLong()));
    case QMetaType::Double:
        return PlistValue(value.toDouble());
    case QMetaType::QStringList: {
        PlistArray array;
        for (const QString& text : value.toStringList())
            array.emplace_back(text.toStdString());
        return PlistValue(std::move(array));
    }
    case QMetaType::QVariantList: {
        PlistArray array;
        // Lists and maps are converted entry by entry through this same function, so nesting of
        // any depth is kept.
        for (const QVariant& entry : value.toList())
            array.push_back(plistValueFromVariant(entry));
        return PlistValue(std::move(array));
    }
    case QMetaType::QVariantMap: {
        PlistDict dictionary;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            dictionary.set(it.key().toStdString(), plistValueFromVariant(it.value()));
        return PlistValue(std::move(dictionary));
    }
    default:
        // An invalid variant would end up here as an empty text, which is why callers check
        // isValid first.
        return PlistValue(value.toString().toStdString());
    }
}

} // namespace vorn
