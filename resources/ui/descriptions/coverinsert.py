"""Covers and Inserts pane: cover pages, blank sheets before and after the
document, separator sheets, the tray of the first imposed sheet and record
division; and the stock name of the main paper tray on the Paper pane.

Every tray may be "TrayStock": the paper is then named by a stock of the
press's stock library, typed into the stock name field beside the tray. The
converter writes the stock type ("Name" or "Property") from the tray."""

TEXTS = {
    "Cover Pages": "表紙",
    "No Covers": "表紙なし",
    "Front Cover": "表表紙",
    "Back Cover": "裏表紙",
    "Front and Back Covers": "表表紙と裏表紙",
    "Cover Tray": "表紙のトレイ",
    "Cover Stock Name": "表紙のストック名",
    "Stock Library": "ストック",
    "Stock Name": "ストック名",
    "Blank Sheet Before the Document": "文書の前に白紙を挿入",
    "Front Blank Sheet Tray": "前の白紙のトレイ",
    "Front Blank Sheet Stock Name": "前の白紙のストック名",
    "Blank Sheet After the Document": "文書の後に白紙を挿入",
    "Back Blank Sheet Tray": "後の白紙のトレイ",
    "Back Blank Sheet Stock Name": "後の白紙のストック名",
    "Separator Sheets": "合紙",
    "Between Sets": "部ごと",
    "Between Pages": "ページごと",
    "Separator Tray": "合紙のトレイ",
    "Separator Stock Name": "合紙のストック名",
    "First Imposed Sheet Tray": "面付け1枚目のトレイ",
    "Same as the Other Sheets": "ほかの用紙と同じ",
    "First Imposed Sheet Stock Name": "面付け1枚目のストック名",
    "Record Division": "レコード区切り",
    "Offset Each Record": "レコードごとにオフセット",
    "Finish Each Record": "レコードごとに後処理",
    "Fixed Pages per Record": "レコードのページ数を指定",
    "Pages per Record": "レコードのページ数",
}

# The trays inserted sheets come from: the press's paper trays and its stock
# library.
TRAYS = [
    ("Manual", "Bypass Tray"),
    (None, None),
    ("Tray1", "Tray 1"),
    ("Tray2", "Tray 2"),
    ("Tray3", "Tray 3"),
    ("Tray4", "Tray 4"),
    ("TrayA1_1", "Tray A1-1"),
    ("TrayA1_2", "Tray A1-2"),
    (None, None),
    ("TrayStock", "Stock Library"),
]
STOCK = "TrayStock"
DEFAULT_TRAY = "Tray1"
COVER_MODES = [("None", "No Covers"), ("Front", "Front Cover"), ("Back", "Back Cover"),
               ("FrontBack", "Front and Back Covers")]
COVERED = [kw for kw, _ in COVER_MODES if kw != "None"]
SEPARATORS = [("None", "Off"), ("BetweenSets", "Between Sets"), ("BetweenPages", "Between Pages")]
RECORD_DIVISIONS = [("Off", "Off"), ("Offset", "Offset Each Record"), ("Staple", "Finish Each Record")]
# Finishing each record staples it as the Staple setting says: it needs one.
RECORD_STAPLE = "TopLeftCorner"
# A postcard job takes neither covers nor inserted sheets.
NO_INSERT_SIZES = ["Postcard"]
STANDARD_SIZE = "A4"


def stock_name(keyword, title):
    return {"mainKeyword": keyword, "control_type": "TextField_text", "text": title, "max_digit": 63,
            "defchoice": "", "default": ""}


def tray(g, keyword, title, stock_keyword):
    """A tray pop-up that enables its stock name only for the stock library."""
    condition = {kw: {stock_keyword: kw == STOCK} for kw, _ in TRAYS if kw}
    return g.popup(keyword, title, TRAYS, DEFAULT_TRAY, condition=condition)


def enables(values, on, dependents):
    """Condition of a switch: its dependents enabled only for the values in on."""
    return {value: {d: value in on for d in dependents} for value in values}


def describe(ui, g):
    # The main paper tray on the Paper pane: by stock name too.
    slot = ui["QVInputSlot"]
    choices = slot["choices"]
    at = next(i for i, c in enumerate(choices) if c["choice"] == "TraySystemSetting")
    choices.insert(at - 1, {"choice": STOCK, "text": "Stock Library"})
    g.merge(slot, {"condition": {c["choice"]: {"StockName": c["choice"] == STOCK}
                                 for c in choices if c["choice"]}})
    ui["StockName"] = stock_name("StockName", "Stock Name")

    covers = [kw for kw, _ in COVER_MODES]
    ui["CoverPageMode"] = g.popup(
        "CoverPageMode", "Cover Pages", COVER_MODES, "None",
        condition=enables(covers, COVERED, ["CoverPageTray"]),
        conflict={mode: {"PageSize": g.restore_each(NO_INSERT_SIZES, STANDARD_SIZE)} for mode in COVERED})
    g.merge(ui["PageSize"], {"conflict": {size: {"CoverPageMode": g.restore_each(COVERED, "None")}
                                          for size in NO_INSERT_SIZES}})
    ui["CoverPageTray"] = tray(g, "CoverPageTray", "Cover Tray", "CoverPageStockName")
    ui["CoverPageStockName"] = stock_name("CoverPageStockName", "Cover Stock Name")

    for side, title in (("Front", "Before"), ("Back", "After")):
        switch = f"BlankPapers{side}"
        ui[switch] = g.checkbox(switch, f"Blank Sheet {title} the Document",
                                condition=enables(["True", "False"], ["True"], [f"{switch}Tray"]))
        ui[f"{switch}Tray"] = tray(g, f"{switch}Tray", f"{side} Blank Sheet Tray", f"{switch}StockName")
        ui[f"{switch}StockName"] = stock_name(f"{switch}StockName", f"{side} Blank Sheet Stock Name")

    separators = [kw for kw, _ in SEPARATORS]
    ui["Separators"] = g.popup("Separators", "Separator Sheets", SEPARATORS, "None",
                               condition=enables(separators, separators[1:], ["SeparatorsTray"]))
    ui["SeparatorsTray"] = tray(g, "SeparatorsTray", "Separator Tray", "SeparatorsStockName")
    ui["SeparatorsStockName"] = stock_name("SeparatorsStockName", "Separator Stock Name")

    first_trays = [("Off", "Same as the Other Sheets"), (None, None)] + TRAYS
    ui["Imposition1stTray"] = g.popup(
        "Imposition1stTray", "First Imposed Sheet Tray", first_trays, "Off",
        condition={kw: {"Imposition1stStockName": kw == STOCK} for kw, _ in first_trays if kw})
    ui["Imposition1stStockName"] = stock_name("Imposition1stStockName", "First Imposed Sheet Stock Name")

    divisions = [kw for kw, _ in RECORD_DIVISIONS]
    ui["RecordDiv"] = g.popup(
        "RecordDiv", "Record Division", RECORD_DIVISIONS, "Off",
        condition=enables(divisions, divisions[1:], ["RecordSpec"]),
        conflict={"Staple": {"StapleMode": g.restore_each(["None"], RECORD_STAPLE)}})
    g.merge(ui["StapleMode"], {"conflict": {"None": {"RecordDiv": g.restore_each(["Staple"], "Off")}}})
    ui["RecordSpec"] = g.checkbox("RecordSpec", "Fixed Pages per Record",
                                  condition=enables(["True", "False"], ["True"], ["RecordSpecNumber"]))
    ui["RecordSpecNumber"] = {
        "mainKeyword": "RecordSpecNumber", "control_type": "TextField_number", "text": "Pages per Record",
        "min": "1", "max": "9999", "desc_text": "%@-%@", "defchoice": "", "default": ""}
