"""Layout pane: page ranges, imposition, print position, scaling, mixed
sizes, orientation, rotation and the changed print paper size."""

IMPOSITION = "ImpositionMode_ImpositionCustomMode"
IMPOSITIONS = [
    ("Off", "Off"),
    ("Template", "Imposition Template"),
    ("Nup", "N-Up"),
    ("Booklet", "Booklet"),
]
IMPOSED = ["Template", "Nup", "Booklet"]
# Settings of imposed sheets on other panes, with the value that turns each off.
IMPOSED_SHEET_SETTINGS = {"Imposition1stTray": "Off", "ImpositionWaterMark": "False",
                          "ImpositionPaginationMode": "Off", "ImpositionVariablePrintMode": "Off"}
NUP_PAGES = [("2up", "2-Up"), ("4up", "4-Up"), ("8up", "8-Up"), ("16up", "16-Up"), ("32up", "32-Up")]
PAGE_RANGE_MODES = [("All", "All Pages"), ("Appoint", "Specified Pages")]
ORIENTATIONS = [("Portrait", "Portrait"), ("Landscape", "Landscape")]
ROTATIONS = [("Rotate0", "0°"), ("Rotate90", "90°"), ("Rotate180", "180°"), ("Rotate270", "270°")]

# Print paper sizes the press can change a job to, with their length and
# width in millimetres (the press's own size table, rounded). Choosing one
# fills the length and width fields with it, so that whatever measures from
# the sheet's edge (crease positions) measures on the sheet really printed.
PRINT_PAPER_SIZES = [
    ("NoChange", "Do Not Change", None),
    (None, None, None),
    ("A3", "A3", ("420.00", "297.00")),
    ("A4SEF", "A4 (Short Edge Feed)", ("297.00", "210.00")),
    ("A4LEF", "A4 (Long Edge Feed)", ("210.00", "297.00")),
    ("A5", "A5", ("210.00", "148.00")),
    ("A6", "A6", ("148.00", "105.00")),
    ("B4", "B4 (JIS)", ("364.00", "257.00")),
    ("B5SEF", "B5 (JIS, Short Edge Feed)", ("257.00", "182.00")),
    ("B5LEF", "B5 (JIS, Long Edge Feed)", ("182.00", "257.00")),
    (None, None, None),
    ("85x110SEF", "Letter (Short Edge Feed)", ("279.40", "215.90")),
    ("85x110LEF", "Letter (Long Edge Feed)", ("215.90", "279.40")),
    ("85x140", "Legal", ("355.60", "215.90")),
    ("110x170", "Tabloid", ("431.80", "279.40")),
    ("120x180", "12 × 18 in", ("457.20", "304.80")),
    ("130x190", "13 × 19 in", ("482.60", "330.20")),
    ("126x177", "SRA3", ("450.00", "320.00")),
    (None, None, None),
    ("Hagaki", "Postcard", ("148.00", "100.00")),
    (None, None, None),
    ("Custom", "Custom Size", None),
]
# A4 short edge fed: what the fields hold until a size is chosen.
DEFAULT_PRINT_PAPER = ("297.00", "210.00")
CUSTOM_SIZE_FIELDS = ["ChgPrintPaperSizeLength", "ChgPrintPaperSizeWidth"]

FRONT_SHIFTS = ["PrintPositionFrontWidth", "PrintPositionFrontLength"]
BACK_SHIFTS = ["PrintPositionBackWidth", "PrintPositionBackLength"]
MAGS = {k: k + "Mag" for k in FRONT_SHIFTS + BACK_SHIFTS}
BACK_FIELDS = BACK_SHIFTS + [MAGS[k] for k in BACK_SHIFTS]

TEXTS = {
    "Layout": "レイアウト",
    "Print Page Range": "印刷ページ範囲",
    "Physical Page Range": "物理ページ範囲",
    "Logical Page Range": "論理ページ範囲",
    "All Pages": "すべてのページ",
    "Specified Pages": "ページを指定",
    "Physical Pages": "物理ページ",
    "Logical Pages": "論理ページ",
    "Imposition": "面付け",
    "Imposition Template": "面付けテンプレート",
    "N-Up": "Nアップ",
    "Booklet": "小冊子",
    "Template": "テンプレート",
    "Not Selected": "未選択",
    "Pages per Sheet": "1枚あたりのページ数",
    "2-Up": "2アップ",
    "4-Up": "4アップ",
    "8-Up": "8アップ",
    "16-Up": "16アップ",
    "32-Up": "32アップ",
    "Scale N-Up Pages to Fit": "Nアップのページを用紙に合わせる",
    "Scale Booklet Pages to Fit": "小冊子のページを用紙に合わせる",
    "Booklet Binding": "小冊子のとじ方向",
    "Left Binding": "左とじ",
    "Right Binding": "右とじ",
    "Creep Adjustment (mm)": "クリープ補正（mm）",
    "Form Position Across (mm)": "フォーム位置 横方向（mm）",
    "Form Position Along (mm)": "フォーム位置 縦方向（mm）",
    "Imposed Form Position Across (mm)": "面付け時のフォーム位置 横方向（mm）",
    "Imposed Form Position Along (mm)": "面付け時のフォーム位置 縦方向（mm）",
    "Front Shift Across (mm)": "表面 横方向の移動（mm）",
    "Front Shift Along (mm)": "表面 縦方向の移動（mm）",
    "Back Shift Across (mm)": "裏面 横方向の移動（mm）",
    "Back Shift Along (mm)": "裏面 縦方向の移動（mm）",
    "Front Scale Across (%)": "表面 横方向の倍率（%）",
    "Front Scale Along (%)": "表面 縦方向の倍率（%）",
    "Back Scale Across (%)": "裏面 横方向の倍率（%）",
    "Back Scale Along (%)": "裏面 縦方向の倍率（%）",
    "Magnification (%)": "倍率（%）",
    "Mixed Size Document": "異なるサイズの混在した原稿",
    "Document Orientation": "原稿の向き",
    "Portrait": "縦",
    "Landscape": "横",
    "Rotation": "回転",
    "0°": "0°",
    "90°": "90°",
    "180°": "180°",
    "270°": "270°",
    "Print Paper Size": "出力用紙サイズ",
    "Do Not Change": "変更しない",
    "A4 (Short Edge Feed)": "A4（縦送り）",
    "A4 (Long Edge Feed)": "A4（横送り）",
    "A6": "A6",
    "B5 (JIS, Short Edge Feed)": "B5（JIS、縦送り）",
    "B5 (JIS, Long Edge Feed)": "B5（JIS、横送り）",
    "Letter (Short Edge Feed)": "レター（縦送り）",
    "Letter (Long Edge Feed)": "レター（横送り）",
    "Custom Size": "カスタムサイズ",
    "Paper Length (mm)": "用紙の長さ（mm）",
    "Paper Width (mm)": "用紙の幅（mm）",
}


def number(keyword, title, low, high, default, **extra):
    d = {
        "mainKeyword": keyword,
        "control_type": "TextField_number",
        "text": title,
        "min": low,
        "max": high,
        "desc_text": "%@ – %@",
        "defchoice": default,
        "default": default,
    }
    d.update(extra)
    return d


def text(keyword, title, **extra):
    d = {"mainKeyword": keyword, "control_type": "TextField_text", "text": title, "defchoice": "", "default": ""}
    d.update(extra)
    return d


def page_range(mode_keyword, range_keyword, title, field_title, g):
    mode = g.popup(mode_keyword, title, PAGE_RANGE_MODES, "All",
                   condition={"All": {range_keyword: False}, "Appoint": {range_keyword: True}})
    field = text(range_keyword, field_title, text_type="NUMOFPAGE", max_digit=255, isParagraph=True)
    return mode, field


def imposition_rules(g):
    """What each imposition mode enables, brings along and refuses."""
    nup = ["ImpositionNup_NumOfPages", "ImpositionNup_Fitting"]
    booklet = ["ImpositionBooklet_LayoutBaseFile", "ImpositionBooklet_CreepTotalOffset",
               "ImpositionBooklet_Fitting"]
    imposed_form = ["ImpositionFormPositionWidth", "ImpositionFormPositionLength"]
    plain_form = ["FormPositionWidth", "FormPositionLength"]
    condition, cooperation = {}, {}
    for mode, _ in IMPOSITIONS:
        c = {"ImpositionTemplate": mode == "Template"}
        c.update({k: mode == "Nup" for k in nup})
        c.update({k: mode == "Booklet" for k in booklet})
        c.update({k: mode != "Off" for k in imposed_form})
        c.update({k: mode == "Off" for k in plain_form})
        # N-up and booklets place and turn the pages themselves; sets of
        # sheets (fascicles) are made of booklets only.
        c["RotationAngle"] = mode not in ("Nup", "Booklet")
        c["FascicleMode"] = mode == "Booklet"
        # The first imposed sheet's tray and the stamps of imposed sheets
        # (Covers and Inserts, Stamps and Memos) exist only with imposition.
        c.update({k: mode != "Off" for k in IMPOSED_SHEET_SETTINGS})
        condition[mode] = c
        co = {}
        if mode == "Off":
            co.update(IMPOSED_SHEET_SETTINGS)
        if mode != "Nup":
            co["ImpositionNup_Fitting"] = "False"
        if mode != "Booklet":
            co["ImpositionBooklet_Fitting"] = "False"
            co["FascicleMode"] = "None"
        if mode in ("Nup", "Booklet"):
            co["RotationAngle"] = "Rotate0"
        if mode == "Booklet":
            # A booklet is printed on both sides; the press turns it on the
            # binding edge like a saddle-stitched set.
            co["DuplexMode"] = g.BOOKLET_DUPLEX
        cooperation[mode] = co

    conflict = {}
    # Pages of different sizes cannot share an imposed sheet.
    for mode in IMPOSED:
        g.merge(conflict, {mode: {"MixSizeDocument": g.restore_each(["True"], "False")}})
    # A booklet is folded and stitched in its middle: no corner or edge
    # staples, no punching through the fold, no Z-fold.
    not_saddle = [s for s in g.STAPLED if s not in g.SADDLES]
    g.merge(conflict, {"Booklet": {
        "StapleMode": g.restore_each(not_saddle, "None"),
        "Punch_PunchHoles": g.restore_each(g.PUNCHED, "None"),
        "Fold": g.restore_each(g.ZFOLDS, "None"),
    }})
    # An N-up sheet is cut or kept flat, never saddle-stitched.
    g.merge(conflict, {"Nup": {"StapleMode": g.restore_each(g.SADDLES, "None")}})
    return condition, cooperation, conflict


def finishing_against_imposition(ui, g):
    """The same combinations seen from the finishing: chosen after the
    imposition, they propose no imposition."""
    not_saddle = [s for s in g.STAPLED if s not in g.SADDLES]
    for keyword, values, modes in (("StapleMode", not_saddle, ["Booklet"]),
                                   ("StapleMode", g.SADDLES, ["Nup"]),
                                   ("Punch_PunchHoles", g.PUNCHED, ["Booklet"]),
                                   ("Fold", g.ZFOLDS, ["Booklet"])):
        for value in values:
            g.merge(ui[keyword], {"conflict": {value: {IMPOSITION: g.restore_each(modes, "Off")}}})


def describe(ui, g):
    ui["PhysicalPageRangeMode"], ui["PhysicalPageRange"] = page_range(
        "PhysicalPageRangeMode", "PhysicalPageRange", "Physical Page Range", "Physical Pages", g)
    ui["LogicalPageRangeMode"], ui["LogicalPageRange"] = page_range(
        "LogicalPageRangeMode", "LogicalPageRange", "Logical Page Range", "Logical Pages", g)

    condition, cooperation, conflict = imposition_rules(g)
    ui[IMPOSITION] = g.popup(IMPOSITION, "Imposition", IMPOSITIONS, "Off", condition=condition,
                             cooperation=cooperation, conflict=conflict)
    finishing_against_imposition(ui, g)
    ui["ImpositionTemplate"] = g.popup("ImpositionTemplate", "Template", [("", "Not Selected")], "",
                                       deviceList="JobResource-IMPOSITION", isParagraph=True)
    ui["ImpositionNup_NumOfPages"] = g.popup("ImpositionNup_NumOfPages", "Pages per Sheet", NUP_PAGES, "2up",
                                             isParagraph=True)
    ui["ImpositionNup_Fitting"] = g.checkbox("ImpositionNup_Fitting", "Scale N-Up Pages to Fit",
                                             isParagraph=True, conflict=fitting_against_magnification())
    ui["ImpositionBooklet_LayoutBaseFile"] = g.popup(
        "ImpositionBooklet_LayoutBaseFile", "Booklet Binding", [("Left", "Left Binding"), ("Right", "Right Binding")],
        "Left", isParagraph=True)
    ui["ImpositionBooklet_CreepTotalOffset"] = number(
        "ImpositionBooklet_CreepTotalOffset", "Creep Adjustment (mm)", "0.00", "20.00", "0.00", isParagraph=True)
    ui["ImpositionBooklet_Fitting"] = g.checkbox("ImpositionBooklet_Fitting", "Scale Booklet Pages to Fit",
                                                 isParagraph=True, conflict=fitting_against_magnification())
    for keyword, title in (("ImpositionFormPositionWidth", "Imposed Form Position Across (mm)"),
                           ("ImpositionFormPositionLength", "Imposed Form Position Along (mm)"),
                           ("FormPositionWidth", "Form Position Across (mm)"),
                           ("FormPositionLength", "Form Position Along (mm)")):
        ui[keyword] = number(keyword, title, "-100.00", "100.00", "0.00")

    for keyword, title in (("PrintPositionFrontWidth", "Front Shift Across (mm)"),
                           ("PrintPositionFrontLength", "Front Shift Along (mm)"),
                           ("PrintPositionBackWidth", "Back Shift Across (mm)"),
                           ("PrintPositionBackLength", "Back Shift Along (mm)")):
        ui[keyword] = number(keyword, title, "-50.00", "50.00", "0.00")
    for keyword, title in (("PrintPositionFrontWidth", "Front Scale Across (%)"),
                           ("PrintPositionFrontLength", "Front Scale Along (%)"),
                           ("PrintPositionBackWidth", "Back Scale Across (%)"),
                           ("PrintPositionBackLength", "Back Scale Along (%)")):
        ui[MAGS[keyword]] = number(MAGS[keyword], title, "95.0", "105.0", "100.0")
    # The back side's shift and scale only count when the back is printed.
    g.merge(ui["DuplexMode"], {"condition": {
        duplex: {k: duplex != "None" for k in BACK_FIELDS} for duplex in g.DUPLEX_CHOICES}})
    # A booklet is printed on both sides: turning 2-sided printing off or to
    # the other edge gives up the booklet.
    for duplex in g.DUPLEX_CHOICES:
        if duplex != g.BOOKLET_DUPLEX:
            g.merge(ui["DuplexMode"], {"conflict": {duplex: {IMPOSITION: g.restore_each(["Booklet"], "Off")}}})

    ui["Magnification"] = number("Magnification", "Magnification (%)", "25.0", "400.0", "100.0",
                                 conflict=magnification_against_fitting())
    ui["MixSizeDocument"] = g.checkbox("MixSizeDocument", "Mixed Size Document",
                                       conflict={"True": {IMPOSITION: g.restore_each(IMPOSED, "Off")}})
    ui["DocumentOrientation"] = g.popup("DocumentOrientation", "Document Orientation", ORIENTATIONS, "Portrait")
    ui["RotationAngle"] = g.popup("RotationAngle", "Rotation", ROTATIONS, "Rotate0")

    sizes = [(kw, title) for kw, title, _ in PRINT_PAPER_SIZES]
    size_condition = {kw: {k: kw == "Custom" for k in CUSTOM_SIZE_FIELDS} for kw, _, _ in PRINT_PAPER_SIZES if kw}
    size_cooperation = {}
    for kw, _, dims in PRINT_PAPER_SIZES:
        if kw and kw != "Custom":
            length, width = dims or DEFAULT_PRINT_PAPER
            size_cooperation[kw] = {"ChgPrintPaperSizeLength": length, "ChgPrintPaperSizeWidth": width}
    ui["ChgPrintPaperSizeType"] = g.popup("ChgPrintPaperSizeType", "Print Paper Size", sizes, "NoChange",
                                          condition=size_condition, cooperation=size_cooperation)
    ui["ChgPrintPaperSizeLength"] = number("ChgPrintPaperSizeLength", "Paper Length (mm)", "140.00", "488.00",
                                           DEFAULT_PRINT_PAPER[0], isParagraph=True)
    ui["ChgPrintPaperSizeWidth"] = number("ChgPrintPaperSizeWidth", "Paper Width (mm)", "90.00", "330.20",
                                          DEFAULT_PRINT_PAPER[1], isParagraph=True)


FITTINGS = ["ImpositionNup_Fitting", "ImpositionBooklet_Fitting"]
# Scaling to fit sets the scale itself: it does not go with a magnification.
NOT_FULL_SIZE = ["__LESS__:100", "__GREATER__:100"]


def fitting_against_magnification():
    return {"True": {"Magnification": {p: {"restore": "100.0"} for p in NOT_FULL_SIZE}}}


def magnification_against_fitting():
    return {p: {f: {"True": {"restore": "False"}} for f in FITTINGS} for p in NOT_FULL_SIZE}
