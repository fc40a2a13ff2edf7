/*
 * Turns the XML text of an interface file into a UiForm tree by recursive descent over a single
 * QXmlStreamReader. The public read wraps a short-lived Reader, whose readUi walks the children of
 * the root element and hands the root widget to readWidget; from there readWidget, readLayout and
 * readItem call one another, while readProperty and readValue fill in the leaves. The stream
 * reader is the shared state: it is both the cursor and the place where the first error is kept,
 * so the functions pass back a plain bool and the message is put together once, at the top.
 * Attributes have to be taken before the cursor moves into an element's content. A form is handed
 * out only after the text has been read to its end without an error.
 */
#include "controls/UiFormXmlReader.h"

#include "platform/NumberText.h"

#include <QXmlStreamReader>

#include <limits>

namespace vorn {

namespace {

// Deeper than any interface file a person makes; a bound so that a hostile
// file cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// Accepts an optional sign and one to ten ASCII digits, without blanks. Ten digits cover the whole
// range of int and still fit a 64-bit value, but they do not prove that the number fits an int:
// 9999999999 passes here.
bool isIntegerText(QStringView text)
{
    qsizetype i = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    // The first test refuses both an empty text and a sign standing alone: for "-", i is 1 and so
    // is the size.
    if (i == text.size() || text.size() - i > 10)
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    return true;
}

// Lets through only the characters of a plain or exponent number and asks for at least one digit,
// so "1.5e3" passes while "", "-." and words such as "nan" or "inf" do not.
bool isDecimalText(QStringView text)
{
    bool digits = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c != u'-' && c != u'+' && c != u'.' && c != u'e' && c != u'E')
            return false;
    }
    return digits;
}

// A reading function is entered with the cursor on the start element it handles and, when it
// answers true, leaves it on the matching end element, so the caller's loop continues with the
// next sibling. False means that m_xml holds an error. Because readNextStartElement answers false
// both at the end of the parent and on an error, the loops are followed by a look at hasError.
class Reader {
public:
    // fromRawData wraps the bytes without copying them, so the caller's text must stay in place
    // for as long as this object reads.
    explicit Reader(std::string_view xml)
        : m_xml(QByteArray::fromRawData(xml.data(), qsizetype(xml.size())))
    {
    }

    std::optional<UiForm> read(std::string* error)
    {
        // Filled step by step and thrown away on failure, so a half-read tree does not reach the
        // caller.
        UiForm form;
        if (!readUi(&form)) {
            // The line is the one the cursor has reached, which for a bad value is where its
            // element closes. A null error only drops the message; the empty result still shows
            // the failure.
            if (error)
                *error
                    = "line " + std::to_string(m_xml.lineNumber()) + ": " + m_xml.errorString().toStdString();
            return std::nullopt;
        }
        return form;
    }

private:
    // The first problem is the one reported: a parse error of the reader
    // stays when a caller notices the missing element after it.
    bool fail(const QString& reason)
    {
        if (!m_xml.hasError())
            m_xml.raiseError(reason);
        // The constant result lets a caller report and leave in one statement.
        return false;
    }

    // Names the element under the cursor, so it must be called before the cursor moves on.
    bool unexpected() { return fail(QStringLiteral("unsupported element <%1>").arg(m_xml.name())); }

    // The attributes of the current element must be among the names given.
    bool onlyAttributes(std::initializer_list<QLatin1StringView> names)
    {
        // An empty list of names refuses every attribute. The call must come before the element's
        // content is read, since the stream reader offers the attributes only while it stands on
        // the start element.
        for (const QXmlStreamAttribute& attribute : m_xml.attributes()) {
            bool known = false;
            for (QLatin1StringView name : names)
                known = known || attribute.name() == name;
            if (!known)
                return fail(
                    QStringLiteral("unsupported attribute %1 of <%2>").arg(attribute.name(), m_xml.name()));
        }
        return true;
    }

    // Keeps the text as written, blanks included. By default readElementText raises an error on a
    // child element, so markup inside a text value makes this fail.
    bool readText(QString* out)
    {
        *out = m_xml.readElementText();
        return !m_xml.hasError();
    }

    // Blanks around the number are dropped first, so a value on a line of its own is accepted.
    bool readInt(int* out)
    {
        const QString text = m_xml.readElementText().trimmed();
        if (m_xml.hasError())
            return false;
        // The number is taken as 64 bits so that the range test can see an excess: 3000000000 has
        // ten digits and passes isIntegerText, but lies above 2147483647 and is refused before the
        // cast could change it.
        const std::int64_t value = textIntegerValue(text.toStdString());
        if (!isIntegerText(text) || value < std::numeric_limits<int>::min()
            || value > std::numeric_limits<int>::max())
            return fail(QStringLiteral("\"%1\" is not an integer").arg(text));
        *out = int(value);
        return true;
    }

    bool readBool(bool* out)
    {
        const QString text = m_xml.readElementText().trimmed();
        if (m_xml.hasError())
            return false;
        // The comparison is exact, so "True" and "1" are refused.
        if (text != QLatin1StringView("true") && text != QLatin1StringView("false"))
            return fail(QStringLiteral("\"%1\" is not true or false").arg(text));
        *out = text == QLatin1StringView("true");
        return true;
    }

    // An absent attribute counts as success and leaves *out alone, so the caller sets its default
    // beforehand. Unlike readInt this does not trim, and a blank beside the number is refused.
    bool attributeInt(QLatin1StringView name, int* out)
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        const QStringView text = attributes.value(name);
        if (text.isNull())
            return true;
        if (!isIntegerText(text))
            return fail(QStringLiteral("%1 \"%2\" is not an integer").arg(name, text));
        *out = textIntValue(text.toString().toStdString());
        return true;
    }

    // Children of an element that hold one integer each, every one present
    // exactly once.
    template <std::size_t N> bool readFields(const QLatin1StringView (&names)[N], int (&values)[N])
    {
        // Marks the fields by their index in names, which is also their index in values, so the
        // elements may come in any order.
        bool seen[N] = {};
        while (m_xml.readNextStartElement()) {
            std::size_t i = 0;
            while (i < N && m_xml.name() != names[i])
                ++i;
            // An unknown element and a repeated one are refused in the same way, while the cursor
            // is still on it.
            if (i == N || seen[i])
                return unexpected();
            seen[i] = true;
            if (!readInt(&values[i]))
                return false;
        }
        if (m_xml.hasError())
            return false;
        // The callers pass uninitialised arrays, so a missing field must fail here or an
        // indeterminate number would end up in the rectangle or size. The cursor is back on the
        // parent's end element, which is why name() gives the parent for the message.
        for (std::size_t i = 0; i < N; ++i)
            if (!seen[i])
                return fail(QStringLiteral("<%1> lacks <%2>").arg(m_xml.name(), names[i]));
        return true;
    }

    // No element is required: a member is set only when the file gives it, which keeps "not bold"
    // apart from "nothing said about bold". A repeated element replaces the earlier value.
    bool readFont(UiForm::Font* font)
    {
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            // Picks the member that a true or false element fills; null sends the name on to the
            // tests for family and point size.
            std::optional<bool>* flag = name == QLatin1StringView("bold") ? &font->bold
                : name == QLatin1StringView("italic")                     ? &font->italic
                : name == QLatin1StringView("underline")                  ? &font->underline
                : name == QLatin1StringView("strikeout")                  ? &font->strikeOut
                                                                          : nullptr;
            if (flag) {
                bool value = false;
                if (!readBool(&value))
                    return false;
                *flag = value;
            } else if (name == QLatin1StringView("family")) {
                QString family;
                if (!readText(&family))
                    return false;
                font->family = family;
            } else if (name == QLatin1StringView("pointsize")) {
                int size = 0;
                if (!readInt(&size))
                    return false;
                font->pointSize = size;
            } else {
                return unexpected();
            }
        }
        return !m_xml.hasError();
    }

    // The element's name picks the kind of value, and the C++ type assigned to *out carries that
    // kind on.
    bool readValue(UiForm::Value* out)
    {
        const QStringView type = m_xml.name();
        if (type == QLatin1StringView("string")) {
            // Translation notes do not change the text.
            if (!onlyAttributes({ QLatin1StringView("notr"), QLatin1StringView("comment"),
                    QLatin1StringView("extracomment"), QLatin1StringView("id") }))
                return false;
            QString text;
            if (!readText(&text))
                return false;
            *out = text;
        } else if (!onlyAttributes({})) {
            // This test sits inside the chain so that it covers the types other than string at
            // once: an element with an attribute stops here, and one without goes on to the
            // comparisons below.
            return false;
        } else if (type == QLatin1StringView("bool")) {
            bool value = false;
            if (!readBool(&value))
                return false;
            *out = value;
        } else if (type == QLatin1StringView("number")) {
            int value = 0;
            if (!readInt(&value))
                return false;
            *out = value;
        } else if (type == QLatin1StringView("double")) {
            const QString text = m_xml.readElementText().trimmed();
            if (m_xml.hasError())
                return false;
            if (!isDecimalText(text))
                return fail(QStringLiteral("\"%1\" is not a number").arg(text));
            *out = textDoubleValue(text.toStdString());
        } else if (type == QLatin1StringView("enum") || type == QLatin1StringView("set")) {
            // Remembered before readText moves the cursor, because type is only a view of the
            // current element's name and may not be used for the message afterwards.
            const bool isEnum = type == QLatin1StringView("enum");
            QString text;
            if (!readText(&text))
                return false;
            text = text.trimmed();
            if (text.isEmpty())
                return fail(QStringLiteral("an empty <%1>")
                                .arg(isEnum ? QLatin1StringView("enum") : QLatin1StringView("set")));
            // Both hold plain text, so the wrapper type is what tells one name from a combination
            // of flags. The names themselves are not checked here.
            if (isEnum)
                *out = UiForm::Enum { text };
            else
                *out = UiForm::Set { text };
        } else if (type == QLatin1StringView("rect")) {
            // The order of the names must match the arguments of QRect below, as readFields stores
            // each value at its name's index.
            static const QLatin1StringView names[] = { QLatin1StringView("x"), QLatin1StringView("y"),
                QLatin1StringView("width"), QLatin1StringView("height") };
            int values[4];
            if (!readFields(names, values))
                return false;
            *out = QRect(values[0], values[1], values[2], values[3]);
        } else if (type == QLatin1StringView("size")) {
            static const QLatin1StringView names[]
                = { QLatin1StringView("width"), QLatin1StringView("height") };
            int values[2];
            if (!readFields(names, values))
                return false;
            *out = QSize(values[0], values[1]);
        } else if (type == QLatin1StringView("font")) {
            UiForm::Font font;
            if (!readFont(&font))
                return false;
            *out = font;
        } else {
            return fail(QStringLiteral("unsupported property type <%1>").arg(type));
        }
        return true;
    }

    // <property> or <attribute>: a name and one value, added to list (or to
    // dynamic when Designer marks it stdset="0" and the element may have
    // such). Each name comes once.
    bool readProperty(std::vector<UiForm::Property>* list, std::vector<UiForm::Property>* dynamic = nullptr)
    {
        // stdset is let through here even for elements that may not have it, so that the test
        // below can refuse it with the property's name in the message.
        if (!onlyAttributes({ QLatin1StringView("name"), QLatin1StringView("stdset") }))
            return false;
        // Taken while the cursor is still on the start element; the name is then copied into the
        // property, so messages after the value has been read can still use it.
        const QXmlStreamAttributes attributes = m_xml.attributes();
        UiForm::Property property;
        property.name = attributes.value(QLatin1StringView("name")).toString();
        if (property.name.isEmpty())
            return fail(QStringLiteral("a <%1> without a name").arg(m_xml.name()));
        const QStringView stdset = attributes.value(QLatin1StringView("stdset"));
        std::vector<UiForm::Property>* target = list;
        if (!stdset.isNull()) {
            // Without a dynamic list even stdset="1" is refused. With one, "1" means the same as
            // leaving the attribute out.
            if (!dynamic || (stdset != QLatin1StringView("0") && stdset != QLatin1StringView("1")))
                return fail(QStringLiteral("stdset of %1 is not 0 or 1").arg(property.name));
            if (stdset == QLatin1StringView("0"))
                target = dynamic;
        }
        // Both lists are searched, so a name cannot be given once as an ordinary and once as a
        // dynamic property. The test of given skips a null dynamic list; a spacer passes the same
        // list twice, which merely repeats the search.
        for (const std::vector<UiForm::Property>* given : { list, dynamic })
            for (std::size_t i = 0; given && i < given->size(); ++i)
                if ((*given)[i].name == property.name)
                    return fail(QStringLiteral("%1 is given twice").arg(property.name));
        if (!m_xml.readNextStartElement())
            return m_xml.hasError() ? false : fail(QStringLiteral("%1 has no value").arg(property.name));
        if (!readValue(&property.value))
            return false;
        // Besides catching a second value, this call moves the cursor from the end of the value to
        // the end of the property, where the caller's loop expects it.
        if (m_xml.readNextStartElement())
            return fail(QStringLiteral("%1 has more than one value").arg(property.name));
        if (m_xml.hasError())
            return false;
        target->push_back(std::move(property));
        return true;
    }

    // The root widget has depth 0 and each widget or layout inside another adds one, so depth 64
    // is still read and 65 is refused. Items and spacers do not count.
    bool enter(int depth)
    {
        return depth <= kMaxDepth || fail(QStringLiteral("widgets and layouts nested too deeply"));
    }

    bool readSpacer(UiForm::Node* node)
    {
        node->kind = UiForm::Kind::Spacer;
        if (!onlyAttributes({ QLatin1StringView("name") }))
            return false;
        // A missing name is no error and leaves an empty string.
        node->name = m_xml.attributes().value(QLatin1StringView("name")).toString();
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1StringView("property"))
                return unexpected();
            // Designer marks a spacer's size stdset="0"; a spacer has no other kind.
            if (!readProperty(&node->properties, &node->properties))
                return false;
        }
        return !m_xml.hasError();
    }

    // depth is that of the layout; the item passes one more to the widget or layout it holds.
    bool readItem(UiForm::Node* layout, int depth)
    {
        if (!onlyAttributes({ QLatin1StringView("row"), QLatin1StringView("column"),
                QLatin1StringView("rowspan"), QLatin1StringView("colspan") }))
            return false;
        // -1 stands for an absent row or column, which lets the test below tell a cell that was
        // given from none at all.
        int row = -1;
        int column = -1;
        int rowSpan = 1;
        int columnSpan = 1;
        if (!attributeInt(QLatin1StringView("row"), &row)
            || !attributeInt(QLatin1StringView("column"), &column)
            || !attributeInt(QLatin1StringView("rowspan"), &rowSpan)
            || !attributeInt(QLatin1StringView("colspan"), &columnSpan))
            return false;
        // A grid or form layout's item has a whole cell; a box layout's none.
        const bool wholeCell = row >= 0 && column >= 0 && rowSpan >= 1 && columnSpan >= 1;
        // row="0" column="1" is a whole cell and no attributes at all is no cell, but row="0"
        // alone leaves column at -1 and fits neither, as does rowspan="2" without a row and
        // column. Whether the cell suits the layout's class is not checked here.
        const bool noCell = row == -1 && column == -1 && rowSpan == 1 && columnSpan == 1;
        if (!wholeCell && !noCell)
            return fail(QStringLiteral("an <item> with a bad cell"));
        if (!m_xml.readNextStartElement())
            return m_xml.hasError() ? false : fail(QStringLiteral("an empty <item>"));
        // Built apart and moved into the layout only once it is complete and known to be the
        // item's sole element.
        UiForm::Node item;
        const QStringView name = m_xml.name();
        bool ok = false;
        if (name == QLatin1StringView("widget"))
            ok = readWidget(&item, depth + 1);
        else if (name == QLatin1StringView("layout"))
            ok = readLayout(&item, depth + 1);
        else if (name == QLatin1StringView("spacer"))
            ok = readSpacer(&item);
        else
            return unexpected();
        if (!ok)
            return false;
        // Also needed to bring the cursor from the child's end element to that of the item.
        if (m_xml.readNextStartElement())
            return fail(QStringLiteral("an <item> holds more than one element"));
        if (m_xml.hasError())
            return false;
        // The cell belongs to the surrounding item element, so it is added here; the readers of
        // the child know nothing of it.
        item.row = row;
        item.column = column;
        item.rowSpan = rowSpan;
        item.columnSpan = columnSpan;
        layout->children.push_back(std::move(item));
        return true;
    }

    // A box layout's stretch factors, "1,1" for its first two items.
    bool readStretch(UiForm::Node* node)
    {
        // Kept in a local because text is a view obtained from this list and is used throughout
        // the loop.
        const QXmlStreamAttributes attributes = m_xml.attributes();
        const QStringView text = attributes.value(QLatin1StringView("stretch"));
        if (text.isNull())
            return true;
        for (QStringView factor : text.split(u',')) {
            factor = factor.trimmed();
            // Blanks around a factor are allowed and 0 is valid, but "1,,2" fails on its empty
            // middle part and "-1" on its sign. The number of factors is not compared with the
            // number of items.
            if (!isIntegerText(factor) || factor.startsWith(u'-'))
                return fail(QStringLiteral("bad stretch factors \"%1\"").arg(text));
            node->stretch.push_back(textIntValue(factor.toString().toStdString()));
        }
        return true;
    }

    bool readLayout(UiForm::Node* node, int depth)
    {
        node->kind = UiForm::Kind::Layout;
        // The depth is tested before any child is read, so the recursion stops at the bound.
        if (!enter(depth)
            || !onlyAttributes(
                { QLatin1StringView("class"), QLatin1StringView("name"), QLatin1StringView("stretch") }))
            return false;
        node->className = m_xml.attributes().value(QLatin1StringView("class")).toString();
        node->name = m_xml.attributes().value(QLatin1StringView("name")).toString();
        // Must run before the loop below, which moves the cursor off the element that carries the
        // attribute.
        if (!readStretch(node))
            return false;
        if (node->className.isEmpty())
            return fail(QStringLiteral("a <layout> without a class"));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1StringView("property")) {
                if (!readProperty(&node->properties, &node->dynamicProperties))
                    return false;
            } else if (m_xml.name() == QLatin1StringView("item")) {
                // The layout's own depth is passed, as readItem adds the one for its child.
                if (!readItem(node, depth))
                    return false;
            } else {
                return unexpected();
            }
        }
        return !m_xml.hasError();
    }

    // Collects the properties of one column. They go in without a dynamic list, so stdset is
    // refused on them.
    bool readColumn(UiForm::Node* node)
    {
        if (!onlyAttributes({}))
            return false;
        std::vector<UiForm::Property> column;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1StringView("property"))
                return unexpected();
            if (!readProperty(&column))
                return false;
        }
        // A column without properties still adds an empty list, so the position in columns remains
        // the column's number in the file.
        node->columns.push_back(std::move(column));
        return !m_xml.hasError();
    }

    // Child widgets and layouts go into the same list in the order of the file, with kind telling
    // them apart.
    bool readWidget(UiForm::Node* node, int depth)
    {
        node->kind = UiForm::Kind::Widget;
        if (!enter(depth) || !onlyAttributes({ QLatin1StringView("class"), QLatin1StringView("name") }))
            return false;
        node->className = m_xml.attributes().value(QLatin1StringView("class")).toString();
        node->name = m_xml.attributes().value(QLatin1StringView("name")).toString();
        if (node->className.isEmpty())
            return fail(QStringLiteral("a <widget> without a class"));
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            bool ok = false;
            if (name == QLatin1StringView("property")) {
                ok = readProperty(&node->properties, &node->dynamicProperties);
            } else if (name == QLatin1StringView("attribute")) {
                // Attributes are kept apart from properties, so the same name may occur once in
                // each. No dynamic list is passed, which makes stdset an error here.
                ok = readProperty(&node->attributes);
            } else if (name == QLatin1StringView("widget")) {
                // The child is read in place. The pointer stays valid because the recursion adds
                // only to the child's own lists, never to the one that holds the child. A failure
                // leaves it half filled, but then the whole form is discarded.
                node->children.emplace_back();
                ok = readWidget(&node->children.back(), depth + 1);
            } else if (name == QLatin1StringView("layout")) {
                node->children.emplace_back();
                ok = readLayout(&node->children.back(), depth + 1);
            } else if (name == QLatin1StringView("column")) {
                ok = readColumn(node);
            } else {
                return unexpected();
            }
            if (!ok)
                return false;
        }
        return !m_xml.hasError();
    }

    bool readCustomWidgets(UiForm* form)
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1StringView("customwidget"))
                return unexpected();
            UiForm::CustomWidget custom;
            while (m_xml.readNextStartElement()) {
                const QStringView name = m_xml.name();
                // Selects the string to fill, so the three elements share one path; a repeated one
                // replaces the earlier text.
                QString* field = name == QLatin1StringView("class") ? &custom.className
                    : name == QLatin1StringView("extends")          ? &custom.extends
                    : name == QLatin1StringView("header")           ? &custom.header
                                                                    : nullptr;
                if (!field)
                    return unexpected();
                // A header's location (local or global) only matters to uic.
                if (!onlyAttributes({ QLatin1StringView("location") }))
                    return false;
                if (!readText(field))
                    return false;
            }
            if (m_xml.hasError())
                return false;
            // Only the class is required; the base class and the header may stay empty.
            if (custom.className.isEmpty())
                return fail(QStringLiteral("a <customwidget> without a class"));
            form->customWidgets.push_back(std::move(custom));
        }
        return !m_xml.hasError();
    }

    // What the loader does not make (resources, connections) may be there
    // only when empty.
    bool readEmpty()
    {
        if (m_xml.readNextStartElement())
            return unexpected();
        return !m_xml.hasError();
    }

    bool readUi(UiForm* form)
    {
        if (!m_xml.readNextStartElement())
            return m_xml.hasError() ? false : fail(QStringLiteral("no interface element"));
        // Only the element's name is tested; its attributes are not looked at.
        if (m_xml.name() != QLatin1StringView("ui"))
            return fail(QStringLiteral("<%1> is not an interface file's <ui>").arg(m_xml.name()));
        bool hasWidget = false;
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            bool ok = false;
            if (name == QLatin1StringView("class")) {
                ok = readText(&form->className);
            } else if (name == QLatin1StringView("widget")) {
                // The form has room for one root widget, and reading a second into it would mix
                // the two trees.
                if (hasWidget)
                    return fail(QStringLiteral("a second root <widget>"));
                hasWidget = true;
                // The root starts the depth count at 0.
                ok = readWidget(&form->widget, 0);
            } else if (name == QLatin1StringView("customwidgets")) {
                ok = readCustomWidgets(form);
            } else if (name == QLatin1StringView("resources") || name == QLatin1StringView("connections")) {
                ok = readEmpty();
            } else {
                return unexpected();
            }
            if (!ok)
                return false;
        }
        if (m_xml.hasError())
            return false;
        if (!hasWidget)
            return fail(QStringLiteral("no root <widget>"));
        // The reader refuses any element after </ui>.
        while (!m_xml.atEnd())
            m_xml.readNext();
        // atEnd also turns true after an error, so the loop above ends on bad trailing content and
        // the failure shows here.
        return !m_xml.hasError();
    }

    // Cursor and error store in one. It runs through the text once, so a Reader serves a single
    // read.
    QXmlStreamReader m_xml;
};

} // namespace

// Each call makes its own Reader, so calls share no state and the view of the text is needed only
// until the call returns.
std::optional<UiForm> UiFormXmlReader::read(std::string_view xml, std::string* error)
{
    return Reader(xml).read(error);
}

} // namespace vorn
