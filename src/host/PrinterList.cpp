/*
 * Copies CUPS destinations into plain values that outlive the library's array, then appends the
 * PPD printers, composing display text and settings keys from the names.
 */
#include "host/PrinterList.h"

#include <cups/cups.h>

#include <algorithm>

namespace vorn {

std::string PrinterChoice::settingsKey() const
{
    // The prefix keeps a queue and a PPD file that are both named "press" apart.
    return (kind == Kind::Queue ? "queue." : "ppd.") + name;
}

PrinterChoice ppdPrinter(const std::filesystem::path& ppd)
{
    PrinterChoice choice;
    choice.kind = PrinterChoice::Kind::PpdFile;
    choice.name = ppd.stem().string();
    choice.ppd = ppd;
    choice.text = choice.name + " (" + ppd.filename().string() + ")";
    return choice;
}

std::vector<PrinterChoice> availablePrinters(const std::vector<PrinterChoice>& ppdPrinters)
{
    std::vector<PrinterChoice> printers;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        if (dest.instance)
            continue; // lpoptions instances print to the same queue
        PrinterChoice choice;
        choice.name = dest.name;
        choice.text = dest.name;
        // A description is shown when it adds something: queue "office" described as "Front desk"
        // reads "Front desk (office)", while an empty description or "office" itself leaves plain
        // "office".
        if (const char* info = cupsGetOption("printer-info", dest.num_options, dest.options);
            info && *info && choice.name != info)
            choice.text = std::string(info) + " (" + dest.name + ")";
        if (dest.is_default)
            printers.insert(printers.begin(), std::move(choice));
        else
            printers.push_back(std::move(choice));
    }
    cupsFreeDests(count, dests);
    // Equality ignores the text, so a PPD file given twice is listed once; a queue of the same
    // name stays beside it because the kinds differ.
    for (const PrinterChoice& choice : ppdPrinters)
        if (std::find(printers.begin(), printers.end(), choice) == printers.end())
            printers.push_back(choice);
    return printers;
}

} // namespace vorn
