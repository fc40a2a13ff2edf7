#!/usr/bin/env python3
"""Writes the option controls' data: the UI description file, the "UI"
strings tables (English, Japanese) and the control images.

Run from this folder after changing a description; the outputs are
committed, the build only copies them."""
import plistlib
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

# ---------------------------------------------------------------- texts ----
# key (the English text) -> Japanese text
TEXTS = {
    # main panel
    "2-Sided Printing": "両面印刷",
    "Off": "しない",
    "On": "する",
    "Long-Edge Binding": "長辺とじ",
    "Short-Edge Binding": "短辺とじ",
    "Print in Centre of Paper": "用紙の中央に印刷",
    "Colour Mode": "カラーモード",
    "Auto Colour": "自動カラー",
    "Full Colour": "フルカラー",
    "Black and White": "白黒",
    "Staple": "ステープル",
    "1 Staple, Top Left": "1箇所 左上",
    "1 Staple, Top Right": "1箇所 右上",
    "1 Staple, Bottom Left": "1箇所 左下",
    "1 Staple, Bottom Right": "1箇所 右下",
    "2 Staples, Top": "2箇所 上",
    "2 Staples, Bottom": "2箇所 下",
    "2 Staples, Left": "2箇所 左",
    "2 Staples, Right": "2箇所 右",
    "Saddle Stitch": "中とじ",
    "Saddle Stitch, Print Inside": "中とじ 内側印刷",
    "Saddle Stitch, Print Outside": "中とじ 外側印刷",
    "Punch": "パンチ",
    "Left, 2 Holes": "左 2穴",
    "Left, 3 Holes": "左 3穴",
    "Left, 4 Holes": "左 4穴",
    "Right, 2 Holes": "右 2穴",
    "Right, 3 Holes": "右 3穴",
    "Right, 4 Holes": "右 4穴",
    "Top, 2 Holes": "上 2穴",
    "Top, 3 Holes": "上 3穴",
    "Top, 4 Holes": "上 4穴",
    "Left, Multi-Hole": "左 マルチ穴",
    "Fold": "折り",
    "Bi-Fold": "二つ折り",
    "Bi-Fold, Print Inside": "二つ折り 内側印刷",
    "Bi-Fold, Print Outside": "二つ折り 外側印刷",
    "Z-Fold, Right Binding": "Z折り 右とじ",
    "Z-Fold, Left Binding": "Z折り 左とじ",
    "Output Tray": "排紙トレイ",
    "Automatically Select": "自動選択",
    "Stacker Tray": "スタッカートレイ",
    "Stacker Tray 2": "スタッカートレイ2",
    "Stacker Tray (Auto Change)": "スタッカートレイ（自動切替）",
    "Stacker Top Tray": "スタッカートップトレイ",
    "Finisher Tray": "フィニッシャートレイ",
    "Finisher Top Tray": "フィニッシャートップトレイ",
    "External Finisher": "外部フィニッシャー",
    "Offset": "オフセット",
    "Offset Each Set": "部ごとにオフセット",
    "Offset Each Job": "ジョブごとにオフセット",
    "Paper Tray": "給紙トレイ",
    "Bypass Tray": "手差しトレイ",
    "Tray 1": "トレイ1",
    "Tray 2": "トレイ2",
    "Tray 3": "トレイ3",
    "Tray 4": "トレイ4",
    "Tray A1-1": "トレイA1-1",
    "Tray A1-2": "トレイA1-2",
    "Follow System Setting": "本体設定に従う",
    "Apply automatic tray settings to the bypass tray": "自動トレイ選択の設定を手差しトレイにも適用",
    "Finishing": "フィニッシング",
    # tray dialogs
    "Paper Type": "用紙種類",
    "Unspecified": "指定なし",
    "Plain": "普通紙",
    "Recycled": "再生紙",
    "Bond": "上質紙",
    "Coated Gloss": "コート紙（光沢）",
    "Coated Matte": "コート紙（マット）",
    "Uncoated Heavy": "厚紙",
    "Tab Stock": "タブ紙",
    "Pre-printed": "印刷済み用紙",
    "Pre-drilled": "穴あき用紙",
    "Transparency": "OHPフィルム",
    "Custom Paper Name": "カスタム用紙名",
    "Media Sequence": "用紙の順序",
    "Paper Colour": "用紙の色",
    "White": "白",
    "Ivory": "アイボリー",
    "Gray": "グレー",
    "Yellow": "黄",
    "Pink": "ピンク",
    "Blue": "青",
    "Green": "緑",
    "Custom Colour": "カスタムカラー",
    "Paper Colour Name": "用紙の色の名前",
    "Paper Weight": "用紙の坪量",
    "Fine gloss paper": "高光沢紙",
    "Bypass Paper Type": "手差し用紙種類",
    "Bypass Media Sequence": "手差し用紙の順序",
    "Bypass Paper Colour": "手差し用紙の色",
    "Bypass Paper Weight": "手差し用紙の坪量",
    # entry field alert
    "IDM_MSG58": "%@から%@までの値を入力してください。",
}
ENGLISH_OVERRIDES = {"IDM_MSG58": "Enter a value between %@ and %@."}

WEIGHTS = [
    ("Unspecified", "Unspecified"),
    ("G52to63", "52-63 g/m²"),
    ("G64to74", "64-74 g/m²"),
    ("G75to80", "75-80 g/m²"),
    ("G81to91", "81-91 g/m²"),
    ("G92to105", "92-105 g/m²"),
    ("G106to135", "106-135 g/m²"),
    ("G136to176", "136-176 g/m²"),
    ("G177to220", "177-220 g/m²"),
    ("G221to256", "221-256 g/m²"),
    ("G257to300", "257-300 g/m²"),
    ("G301to350", "301-350 g/m²"),
]
# Weight labels are numbers and units; they read the same in both languages.
for _, label in WEIGHTS:
    TEXTS.setdefault(label, label)


def choices(pairs):
    out = []
    for keyword, text in pairs:
        if keyword is None:
            out.append({"choice": "", "text": "", "separator": True})
        else:
            out.append({"choice": keyword, "text": text})
    return out


def popup(keyword, title, pairs, default, **extra):
    d = {
        "mainKeyword": keyword,
        "control_type": "PopupButton",
        "text": title,
        "choices": choices(pairs),
        "defchoice": default,
        "default": default,
    }
    d.update(extra)
    return d


def checkbox(keyword, title, default="False", **extra):
    d = {
        "mainKeyword": keyword,
        "control_type": "CheckBox",
        "text": title,
        "choices": [{"choice": "True", "text": "On"}, {"choice": "False", "text": "Off"}],
        "defchoice": default,
        "default": default,
    }
    d.update(extra)
    return d


STAPLES = [
    ("None", "Off"),
    (None, None),
    ("TopLeftCorner", "1 Staple, Top Left"),
    ("TopRightCorner", "1 Staple, Top Right"),
    ("BottomLeftCorner", "1 Staple, Bottom Left"),
    ("BottomRightCorner", "1 Staple, Bottom Right"),
    (None, None),
    ("TopEdge", "2 Staples, Top"),
    ("BottomEdge", "2 Staples, Bottom"),
    ("LeftEdge", "2 Staples, Left"),
    ("RightEdge", "2 Staples, Right"),
    (None, None),
    ("Saddle", "Saddle Stitch"),
    ("SaddleInside", "Saddle Stitch, Print Inside"),
    ("SaddleOutside", "Saddle Stitch, Print Outside"),
]
PUNCHES = [
    ("None", "Off"),
    (None, None),
    ("LeftHoles2", "Left, 2 Holes"),
    ("LeftHoles3", "Left, 3 Holes"),
    ("LeftHoles4", "Left, 4 Holes"),
    ("LeftHolesMulti", "Left, Multi-Hole"),
    ("RightHoles2", "Right, 2 Holes"),
    ("RightHoles3", "Right, 3 Holes"),
    ("RightHoles4", "Right, 4 Holes"),
    ("TopHoles2", "Top, 2 Holes"),
    ("TopHoles3", "Top, 3 Holes"),
    ("TopHoles4", "Top, 4 Holes"),
]
FOLDS = [
    ("None", "Off"),
    ("Bifold", "Bi-Fold"),
    ("BifoldInside", "Bi-Fold, Print Inside"),
    ("BifoldOutside", "Bi-Fold, Print Outside"),
    ("ZfoldRightBind", "Z-Fold, Right Binding"),
    ("ZfoldLeftBind", "Z-Fold, Left Binding"),
]
OUTPUT_TRAYS = [
    ("Auto", "Automatically Select"),
    (None, None),
    ("Stackertray", "Stacker Tray"),
    ("Stackertray2", "Stacker Tray 2"),
    ("Autochange", "Stacker Tray (Auto Change)"),
    ("Stackertoptray", "Stacker Top Tray"),
    (None, None),
    ("D3finishertray", "Finisher Tray"),
    ("D3finishertoptray", "Finisher Top Tray"),
    ("Documentfinishing", "External Finisher"),
]
STACKER_TRAYS = ["Stackertray", "Stackertray2", "Autochange", "Stackertoptray"]
FINISHER_TRAYS = ["Auto", "D3finishertray", "D3finishertoptray", "Documentfinishing"]
INPUT_SLOTS = [
    ("AutoSelect", "Automatically Select"),
    ("Manual", "Bypass Tray"),
    (None, None),
    ("Tray1", "Tray 1"),
    ("Tray2", "Tray 2"),
    ("Tray3", "Tray 3"),
    ("Tray4", "Tray 4"),
    ("TrayA1_1", "Tray A1-1"),
    ("TrayA1_2", "Tray A1-2"),
    (None, None),
    ("TraySystemSetting", "Follow System Setting"),
]
# Paper type with its attributes, as the six joined parts
# PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_PaperTypeCustomNumber.
PAPER_TYPES = [
    ("Unspecified_False_None_False_False_0", "Unspecified"),
    ("Plain_False_None_False_False_0", "Plain"),
    ("Recycled_False_None_False_False_0", "Recycled"),
    ("Bond_False_None_False_False_0", "Bond"),
    ("Coated_False_Gloss_False_False_0", "Coated Gloss"),
    ("Coated_False_Matte_False_False_0", "Coated Matte"),
    ("Uncoated_False_None_False_False_0", "Uncoated Heavy"),
    ("Plain_True_None_False_False_0", "Tab Stock"),
    ("Plain_False_None_True_False_0", "Pre-printed"),
    ("Plain_False_None_False_True_0", "Pre-drilled"),
    ("Transparency_False_None_False_False_0", "Transparency"),
]
PAPER_COLOURS = [
    ("Unspecified", "Unspecified"),
    ("White", "White"),
    ("Ivory", "Ivory"),
    ("Gray", "Gray"),
    ("Yellow", "Yellow"),
    ("Pink", "Pink"),
    ("Blue", "Blue"),
    ("Green", "Green"),
    (None, None),
    ("StockCustom", "Custom Colour"),
]


def saddle_conflicts():
    # Saddle stitching folds the set in the middle: no punching, no Z-fold.
    rules = {}
    punch = {kw: {"restore": "None"} for kw, _ in PUNCHES if kw not in (None, "None")}
    fold = {kw: {"restore": "Bifold"} for kw in ("ZfoldRightBind", "ZfoldLeftBind")}
    for saddle in ("Saddle", "SaddleInside", "SaddleOutside"):
        rules[saddle] = {"Punch_PunchHoles": punch, "Fold": fold}
    return rules


def output_tray_conditions():
    # Stapling, punching and folding happen in the finisher: trays of the
    # stacker turn them off.
    cond = {}
    for tray in STACKER_TRAYS:
        cond[tray] = {"StapleMode": False, "Punch_PunchHoles": False, "Fold": False}
    for tray in FINISHER_TRAYS:
        cond[tray] = {"StapleMode": True, "Punch_PunchHoles": True, "Fold": True}
    return cond


def descriptions():
    ui = {}
    ui["AutoTraySettingToBypass"] = checkbox(
        "AutoTraySettingToBypass", "Apply automatic tray settings to the bypass tray")
    ui["DuplexMode"] = popup("DuplexMode", "2-Sided Printing", [
        ("None", "Off"), ("DuplexNoTumble", "Long-Edge Binding"), ("DuplexTumble", "Short-Edge Binding")], "None")
    ui["PagePrintOnCenter"] = checkbox("PagePrintOnCenter", "Print in Centre of Paper", isEnabledIcon=True)
    ui["ColorMode"] = popup("ColorMode", "Colour Mode", [
        ("Auto", "Auto Colour"), ("Color", "Full Colour"), ("Grayscale", "Black and White")], "Auto")
    ui["StapleMode"] = popup("StapleMode", "Staple", STAPLES, "None", isEnabledIcon=True,
                             groupTitle="Finishing", isGroupMain=True, conflict=saddle_conflicts())
    ui["Punch_PunchHoles"] = popup("Punch_PunchHoles", "Punch", PUNCHES, "None")
    ui["Fold"] = popup("Fold", "Fold", FOLDS, "None")
    ui["OutputTray"] = popup("OutputTray", "Output Tray", OUTPUT_TRAYS, "Auto", condition=output_tray_conditions())
    ui["OffsetMode"] = popup("OffsetMode", "Offset", [
        ("None", "Off"), ("Set", "Offset Each Set"), ("Job", "Offset Each Job")], "None")
    ui["QVInputSlot"] = popup("QVInputSlot", "Paper Tray", INPUT_SLOTS, "AutoSelect")

    combined = ("PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted"
                "_MediaTypeDrilled_PaperTypeCustomNumber")
    ui[combined] = popup(combined, "Paper Type", PAPER_TYPES, "Unspecified_False_None_False_False_0")
    ui["PaperTypeCustomName"] = {
        "mainKeyword": "PaperTypeCustomName", "control_type": "TextField_text", "text": "Custom Paper Name",
        "max_digit": 63, "defchoice": "", "default": ""}
    ui["MediaTypeSequence"] = {
        "mainKeyword": "MediaTypeSequence", "control_type": "TextField_text", "text": "Media Sequence",
        "text_type": "NUMOFPAGE", "max_digit": 32, "defchoice": "", "default": ""}
    ui["PaperColor"] = popup("PaperColor", "Paper Colour", PAPER_COLOURS, "Unspecified", condition={
        kw: {"PaperColorCustomName": kw == "StockCustom"} for kw, _ in PAPER_COLOURS if kw})
    ui["PaperColorCustomName"] = {
        "mainKeyword": "PaperColorCustomName", "control_type": "TextField_text", "text": "Paper Colour Name",
        "max_digit": 63, "isParagraph": True, "defchoice": "", "default": ""}
    ui["MediaTypeWeight"] = popup("MediaTypeWeight", "Paper Weight", WEIGHTS, "Unspecified")
    ui["MediaTypeGlossFine"] = checkbox("MediaTypeGlossFine", "Fine gloss paper")

    bypass = ("PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_MediaTypePreprintedBypass"
              "_MediaTypeDrilledBypass_PaperTypeCustomNumberBypass")
    ui[bypass] = popup(bypass, "Bypass Paper Type", PAPER_TYPES, "Unspecified_False_None_False_False_0")
    ui["MediaTypeSequenceBypass"] = {
        "mainKeyword": "MediaTypeSequenceBypass", "control_type": "TextField_text", "text": "Bypass Media Sequence",
        "text_type": "NUMOFPAGE", "max_digit": 32, "defchoice": "", "default": ""}
    ui["PaperColorBypass"] = popup("PaperColorBypass", "Bypass Paper Colour",
                                   [p for p in PAPER_COLOURS if p[0] != "StockCustom" and p[0] is not None],
                                   "Unspecified")
    ui["MediaTypeWeightBypass"] = popup("MediaTypeWeightBypass", "Bypass Paper Weight", WEIGHTS, "Unspecified")
    return ui


# --------------------------------------------------------------- images ----
def png(width, height, pixels):
    """pixels: list of rows of (r, g, b, a)."""
    raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.size, y1)):
            for x in range(max(0, x0), min(self.size, x1)):
                self.px[y][x] = colour

    def page(self):
        self.rect(4, 2, 20, 22, (120, 120, 120, 255))
        self.rect(5, 3, 19, 21, (255, 255, 255, 255))
        for y in (7, 10, 13, 16):
            self.rect(7, y, 17, y + 1, (200, 200, 200, 255))

    def write(self, path):
        path.write_bytes(png(self.size, self.size, self.px))


STAPLE = (40, 40, 40, 255)
STAPLE_MARKS = {
    "TopLeftCorner": [(6, 4, 10, 6)],
    "TopRightCorner": [(14, 4, 18, 6)],
    "BottomLeftCorner": [(6, 18, 10, 20)],
    "BottomRightCorner": [(14, 18, 18, 20)],
    "TopEdge": [(7, 4, 10, 5), (14, 4, 17, 5)],
    "BottomEdge": [(7, 19, 10, 20), (14, 19, 17, 20)],
    "LeftEdge": [(6, 6, 7, 9), (6, 15, 7, 18)],
    "RightEdge": [(17, 6, 18, 9), (17, 15, 18, 18)],
    "Saddle": [(11, 6, 13, 9), (11, 15, 13, 18)],
    "SaddleInside": [(11, 6, 13, 9), (11, 15, 13, 18)],
    "SaddleOutside": [(11, 6, 13, 9), (11, 15, 13, 18)],
    "None": [],
}


def images():
    out = HERE / "images"
    out.mkdir(exist_ok=True)
    group = Canvas(24)
    group.rect(2, 6, 22, 20, (70, 110, 170, 255))
    group.rect(4, 8, 20, 18, (150, 190, 235, 255))
    group.rect(4, 4, 12, 6, (70, 110, 170, 255))
    group.write(out / "group_icon.png")
    for keyword, marks in STAPLE_MARKS.items():
        c = Canvas(24)
        c.page()
        if keyword.startswith("Saddle"):
            c.rect(12, 3, 12 + 1, 21, (170, 170, 170, 255))
        for x0, y0, x1, y1 in marks:
            c.rect(x0, y0, x1, y1, STAPLE)
        c.write(out / f"StapleMode_{keyword}.png")
    on = Canvas(24)
    on.page()
    on.rect(8, 8, 16, 16, (60, 140, 60, 255))
    on.write(out / "PagePrintOnCenter_True.png")
    off = Canvas(24)
    off.page()
    off.rect(5, 3, 13, 11, (140, 140, 140, 255))
    off.write(out / "PagePrintOnCenter_False.png")


def strings():
    english = {key: ENGLISH_OVERRIDES.get(key, key) for key in TEXTS}
    japanese = dict(TEXTS)
    for lang, table in (("en", english), ("ja", japanese)):
        with open(HERE / f"{lang}.lproj" / "UI.strings", "wb") as f:
            plistlib.dump(dict(sorted(table.items())), f, sort_keys=False)


def check_texts(ui):
    missing = set()
    for d in ui.values():
        for key in ("text", "groupTitle"):
            if d.get(key):
                missing.add(d[key])
        for c in d.get("choices", []):
            if c.get("text") and d["control_type"] != "CheckBox":
                missing.add(c["text"])
    missing -= set(TEXTS)
    if missing:
        raise SystemExit(f"texts without translation: {sorted(missing)}")


if __name__ == "__main__":
    ui = descriptions()
    check_texts(ui)
    with open(HERE / "QVPOD_UI.plist", "wb") as f:
        plistlib.dump(ui, f, sort_keys=False)
    strings()
    images()
