/*
 * Turns interface file contents into widgets in two stages: the bytes are parsed into a UiForm,
 * from a binary property list or XML, and the form is then built. Loading by path adds a size
 * limit and names the path in failure reasons. No state is kept between calls.
 */
#include "VornUiLoader.h"

#include "controls/UiFormBuilder.h"
#include "controls/UiFormXmlReader.h"
#include "controls/VornKRMQUI.h"

#include "platform/FileIO.h"
#include "platform/PlistValue.h"

namespace vorn {

namespace {

constexpr std::string_view kBinaryPlistMagic = "bplist00";

} // namespace

QWidget* VornUiLoader::loadFile(const std::filesystem::path& path, std::string* error)
{
    const auto fail = [&](const std::string& reason) -> QWidget* {
        if (error)
            *error = reason;
        return nullptr;
    };
    if (path.empty())
        return fail("no interface file");
    const FileReadResult read = readFile(path, kMaxFileBytes);
    if (!read.bytes)
        return fail("cannot read " + path.string() + ": " + read.error);
    // Collected locally so that the path can be put in front of it, even when the caller passed no
    // error string.
    std::string reason;
    QWidget* view = load(*read.bytes, &reason);
    if (!view)
        return fail("cannot load " + path.string() + ": " + reason);
    return view;
}

QWidget* VornUiLoader::load(std::string_view bytes, std::string* error)
{
    const std::optional<UiForm> form = readForm(bytes, error);
    return form ? UiFormBuilder::build(*form, error) : nullptr;
}

std::optional<UiForm> VornUiLoader::readForm(std::string_view bytes, std::string* error)
{
    // Empty input, or input shorter than the eight-byte mark, also fails this test and goes to the
    // XML reader.
    if (!bytes.starts_with(kBinaryPlistMagic))
        return UiFormXmlReader::read(bytes, error);
    std::string reason;
    const std::optional<PlistValue> value = PlistValue::fromMemory(bytes, &reason);
    if (!value) {
        if (error)
            *error = "damaged compiled interface file: " + reason;
        return std::nullopt;
    }
    return UiForm::fromPlist(*value, error);
}

std::vector<VornKRMQUI*> VornUiLoader::keyedControls(QWidget* root)
{
    std::vector<VornKRMQUI*> controls;
    if (!root)
        return controls;
    // The search covers all descendants but not root itself, so a keyed control passed as root is
    // not listed.
    for (VornKRMQUI* control : root->findChildren<VornKRMQUI*>()) {
        // Children built by a control have no key; only those of the file do.
        if (!control->controlKey().isEmpty())
            controls.push_back(control);
    }
    return controls;
}

} // namespace vorn
