/*
 * Looks up the host's texts by their English wording and fills in the arguments. The language is
 * decided first, then the table is scanned for an exact match, and last the placeholders of the
 * chosen text are replaced. The English wording is the key, so a text edited where it is used must
 * be edited in the table as well, or Japanese users get English.
 */
#include "host/HostStrings.h"

#include "platform/Bundle.h"

#include <utility>

namespace vorn {

namespace {

// English text, Japanese text.
constexpr std::pair<std::string_view, std::string_view> kJapanese[] = {
    { "Print", "プリント" },
    { "Cancel", "キャンセル" },
    { "Printer:", "プリンタ:" },
    { "Document:", "書類:" },
    { "Paper Size:", "用紙サイズ:" },
    { "Orientation:", "方向:" },
    { "Portrait", "縦" },
    { "Landscape", "横" },
    { "Copies:", "部数:" },
    { "Collated", "丁合い" },
    { "Two-Sided", "両面" },
    { "Pages:", "ページ:" },
    { "All", "すべて" },
    { "Range:", "範囲:" },
    { "e.g. 1-3,5", "例: 1-3,5" },
    { "Presets:", "プリセット:" },
    { "Save as Favourite…", "お気に入りとして保存…" },
    { "Manage Favourites…", "お気に入りを管理…" },
    { "The favourite cannot be used.", "このお気に入りは使用できません。" },
    { "The favourite was not saved.", "お気に入りは保存されませんでした。" },
    { "This panel has nothing to show.", "このパネルに表示する項目はありません。" },
    { "The number of copies must be from 1 to 9999.", "部数は 1 から 9999 の間で指定してください。" },
    { "The pages to print are not valid.", "プリントするページの指定が正しくありません。" },
    { "Give pages as 1-3,5: page numbers from 1, ranges in ascending order.",
        "ページは 1-3,5 のように、1 からのページ番号を昇順で指定してください。" },
    { "The settings of \"%1\" were not accepted.", "「%1」の設定は受け付けられませんでした。" },
    { "Check the panel's settings and try again.", "パネルの設定を確認して、もう一度お試しください。" },
    { "The printer \"%1\" cannot be used.", "プリンタ「%1」を使用できません。" },
    { "The job could not be printed.", "ジョブをプリントできませんでした。" },
    { "These settings cannot be used together.", "これらの設定は同時に使用できません。" },
    { "%1 conflict on this printer. Change %2 so that the job can be printed?",
        "このプリンタでは %1 を同時に使用できません。%2 に変更してプリントしますか?" },
    { "%1 conflict on this printer, and no change of other settings resolves it. Change the settings and try "
      "again.",
        "このプリンタでは %1 "
        "を同時に使用できません。ほかの設定を変えても解決できません。設定を変更して、もう一度お試しください"
        "。" },
    { "Yes", "はい" },
    { "No", "いいえ" },
    { "OK", "OK" },
    { " and ", " と " },
    { ", ", "、" },
    { "%1 to %2", "%1 を %2" },
    { "%1 (jobs go to %2)", "%1 (ジョブの保存先: %2)" },
    { "%1 on %2", "%1 (%2)" },
};

// The first language that is either "ja" or "en" decides, and others are passed over: "fr", "ja",
// "en" gives Japanese. A list with neither gives English.
bool japanese()
{
    for (const std::string& language : preferredLanguages()) {
        if (language == "ja")
            return true;
        if (language == "en")
            return false;
    }
    return false;
}

} // namespace

bool hostTextsAreJapanese()
{
    return japanese();
}

std::string hostText(std::string_view english, std::initializer_list<std::string_view> arguments)
{
    std::string_view text = english;
    if (japanese()) {
        // The pairs hold English first; a wording that is not found leaves text at the English
        // given.
        for (const auto& [key, translated] : kJapanese) {
            if (key == english) {
                text = translated;
                break;
            }
        }
    }
    // Replacement works on the chosen text, so a translation may place its arguments differently:
    // "%1 on %2" with "A" and "B" gives "A on B", or "A (B)" in Japanese. Inserted arguments are
    // not scanned again, so a "%1" inside a printer's name stays as it is.
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%1" gives index 0. A character below '1' turns into a huge unsigned number, and the
        // last character gets the argument count itself, so both fail the range test below and the
        // '%' is copied as text.
        const std::size_t index
            = i + 1 < text.size() ? static_cast<std::size_t>(text[i + 1] - '1') : arguments.size();
        if (text[i] == '%' && index < arguments.size()) {
            result += *(arguments.begin() + index);
            // Skips the digit as well; the loop's own increment then passes the '%'.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace vorn
