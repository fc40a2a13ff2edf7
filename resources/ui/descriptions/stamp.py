"""Stamps and Memos pane: watermark, pagination and variable print form, on
the pages and on the imposed sheets, and the memos printed with the job.
The files are the print server's job resources (device lists)."""

TEXTS = {
    "Watermark": "透かし",
    "Watermark File": "透かしファイル",
    "Not Selected": "未選択",
    "Pagination": "ページ付け",
    "Pagination Template": "ページ付けテンプレート",
    "Use a Template": "テンプレートを使用",
    "Variable Print": "可変印刷",
    "Use a Form": "フォームを使用",
    "Form": "フォーム",
    "Watermark on Imposed Sheets": "面付け用紙に透かし",
    "Imposed Sheet Watermark File": "面付け用紙の透かしファイル",
    "Pagination of Imposed Sheets": "面付け用紙のページ付け",
    "Imposed Sheet Pagination Template": "面付け用紙のページ付けテンプレート",
    "Variable Print on Imposed Sheets": "面付け用紙の可変印刷",
    "Imposed Sheet Form": "面付け用紙のフォーム",
    "Option Memo": "オプションメモ",
    "Option Memo File": "オプションメモファイル",
    "User-Defined Memo": "ユーザー定義メモ",
    "User-Defined Memo File": "ユーザー定義メモファイル",
    "Memo Comment": "メモコメント",
    "Comment": "コメント",
}

# A resource pop-up starts with the empty choice: the switch may be on before
# a file is chosen, which the check before printing reports.
NOT_SELECTED = [("", "Not Selected")]
PAGINATION = [("Off", "Off"), ("Template", "Use a Template")]
VARIABLE_PRINT = [("Off", "Off"), ("UseForm", "Use a Form")]


def resource(g, keyword, title, kind):
    return g.popup(keyword, title, NOT_SELECTED, "", deviceList=f"JobResource-{kind}")


def switch_condition(values, on, dependent):
    return {value: {dependent: value == on} for value in values}


def check_switch(g, keyword, title, dependent, **extra):
    return g.checkbox(keyword, title, condition=switch_condition(["True", "False"], "True", dependent), **extra)


def mode(g, keyword, title, pairs, on, dependent, **extra):
    return g.popup(keyword, title, pairs, "Off",
                   condition=switch_condition([kw for kw, _ in pairs], on, dependent), **extra)


def one_of(g, on, other):
    """A job carries one pagination and one form: turning on the one of the
    pages or of the imposed sheets proposes the other off."""
    return {on: {other: g.restore_each([on], "Off")}}


def describe(ui, g):
    ui["WaterMark"] = check_switch(g, "WaterMark", "Watermark", "WaterMarkName")
    ui["WaterMarkName"] = resource(g, "WaterMarkName", "Watermark File", "WATERMARK")
    ui["PaginationMode"] = mode(g, "PaginationMode", "Pagination", PAGINATION, "Template", "PaginationTemplate",
                                conflict={"Template": {"ImpositionPaginationMode": g.restore_each(["Template"],
                                                                                                  "Off")}})
    ui["PaginationTemplate"] = resource(g, "PaginationTemplate", "Pagination Template", "PAGENATION")
    # A form lies on the paper where it was designed: centring the pages
    # would move them off it.
    ui["VariablePrintMode"] = mode(g, "VariablePrintMode", "Variable Print", VARIABLE_PRINT, "UseForm", "FormName",
                                   conflict={"UseForm": {"ImpositionVariablePrintMode":
                                                         g.restore_each(["UseForm"], "Off"),
                                                         "PagePrintOnCenter": g.restore_each(["True"], "False")}})
    g.merge(ui["PagePrintOnCenter"], {"conflict": {"True": {"VariablePrintMode": g.restore_each(["UseForm"],
                                                                                                "Off")}}})
    ui["FormName"] = resource(g, "FormName", "Form", "FORM")

    ui["ImpositionWaterMark"] = check_switch(g, "ImpositionWaterMark", "Watermark on Imposed Sheets",
                                             "ImpositionWaterMarkName")
    ui["ImpositionWaterMarkName"] = resource(g, "ImpositionWaterMarkName", "Imposed Sheet Watermark File",
                                             "WATERMARK")
    ui["ImpositionPaginationMode"] = mode(
        g, "ImpositionPaginationMode", "Pagination of Imposed Sheets", PAGINATION, "Template",
        "ImpositionPaginationTemplate", conflict=one_of(g, "Template", "PaginationMode"))
    ui["ImpositionPaginationTemplate"] = resource(g, "ImpositionPaginationTemplate",
                                                  "Imposed Sheet Pagination Template", "PAGENATION")
    ui["ImpositionVariablePrintMode"] = mode(
        g, "ImpositionVariablePrintMode", "Variable Print on Imposed Sheets", VARIABLE_PRINT, "UseForm",
        "ImpositionFormName", conflict=one_of(g, "UseForm", "VariablePrintMode"))
    ui["ImpositionFormName"] = resource(g, "ImpositionFormName", "Imposed Sheet Form", "FORM")

    ui["OptionMemo"] = check_switch(g, "OptionMemo", "Option Memo", "OptionMemoFile")
    ui["OptionMemoFile"] = resource(g, "OptionMemoFile", "Option Memo File", "NOTE")
    ui["UserDefineMemo"] = check_switch(g, "UserDefineMemo", "User-Defined Memo", "UserDefineMemoFile")
    ui["UserDefineMemoFile"] = resource(g, "UserDefineMemoFile", "User-Defined Memo File", "CUSTOM_NOTE")
    ui["MemoComment"] = check_switch(g, "MemoComment", "Memo Comment", "MemoCommentContent")
    ui["MemoCommentContent"] = {"mainKeyword": "MemoCommentContent", "control_type": "TextField_text",
                                "text": "Comment", "max_digit": 255, "defchoice": "", "default": ""}
