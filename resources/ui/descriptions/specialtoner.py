"""The special-toner pane: whether and on which sides the press's fifth
toner prints, and per side its colour, pages, patterns, spot colour plates it
replaces, overlay objects and the colour-replacement group.

Everything a side offers is enabled only while special toner is used and the
use mode covers that side; each detail (page range, plate names, overlay
objects) only while its own switch asks for it. The conditions compose (a
control stays disabled while any of its sources disables it), so the order
of changes does not matter. Gloss emphasis lays clear toner over colour
images: it fixes the front colour to clear and is not offered in black and
white, where the rule engine's coded gloss rule gives the front colour back."""

TEXTS = {
    "Special Toner": "特殊トナー",
    "Use special toner": "特殊トナーを使用する",
    "Special Toner Sides": "特殊トナーの使用面",
    "Both Sides": "両面",
    "Front Only": "表面のみ",
    "Back Only": "裏面のみ",
    "Emphasise gloss": "光沢を強調する",
    "Special Toner Colour": "特殊トナーの色",
    "Press Setting": "本体の設定",
    "Clear": "クリア",
    "Gold": "ゴールド",
    "Silver": "シルバー",
    "Texture": "テクスチャー",
    "Pages to Print": "印刷するページ",
    "All Pages": "すべてのページ",
    "Specified Pages": "ページを指定",
    "Pages": "ページ",
    "Special Toner Pattern": "特殊トナーパターン",
    "Second Pattern": "第2パターン",
    "Select...": "選択...",
    "Replace Spot Colour Plates": "特色版の置き換え",
    "Specified Spot Colours": "特色を指定",
    "Spot Colours": "特色",
    "Edit...": "編集...",
    "Overlay on objects": "オブジェクトに重ねる",
    "Overlay Objects": "重ねるオブジェクト",
    "All Objects": "すべてのオブジェクト",
    "Specified Objects": "指定したオブジェクト",
    "Photos": "写真",
    "Text": "テキスト",
    "Drawings": "図形",
    "Replace a colour": "色を置き換える",
    "Tolerance": "許容範囲",
    "Colour Space": "色空間",
    "RGB": "RGB",
    "CMYK": "CMYK",
    "Red": "レッド",
    "Cyan": "シアン",
    "Magenta": "マゼンタ",
    "Black": "ブラック",
}

SIDES = ("Front", "Back")
USE_MODES = [("All", "Both Sides"), ("SpFront", "Front Only"), ("SpBack", "Back Only")]
# Use mode -> the sides it prints special toner on.
SIDES_OF_MODE = {"All": SIDES, "SpFront": ("Front",), "SpBack": ("Back",)}
# The joined colour setting: "None" leaves the colour to the press.
COLOURS = [("None_Clear", "Press Setting")] + [
    (f"Specified_{c}", c) for c in ("Clear", "White", "Gold", "Silver", "Pink", "Texture")]
PAGE_RANGE_MODES = [("All", "All Pages"), ("Appoint", "Specified Pages")]
PLATE_MODES = [("None", "Off"), ("Specified", "Specified Spot Colours")]
OVERLAY_MODES = [("All", "All Objects"), ("SpecifiedObject", "Specified Objects")]
OBJECTS = [("Photo", "Photos"), ("Text", "Text"), ("Drawing", "Drawings")]
SPACES = [("Rgb", "RGB"), ("Cmyk", "CMYK")]
RGB = [("Red", "Red"), ("Green", "Green"), ("Blue", "Blue")]
CMYK = [("Cyan", "Cyan"), ("Magenta", "Magenta"), ("Yellow", "Yellow"), ("Black", "Black")]
GLOSS = "SpTonerGlossEmphasis"
BLACK_AND_WHITE = "Grayscale"


def front_colour(side):
    return f"SpTonerSpecifyColor{side}_SpTonerColor{side}"


def objects(side):
    return [f"SpTonerOverlayObject{side}{o}" for o, _ in OBJECTS]


def side_controls(side):
    """Every control of a side that special toner and its use mode enable."""
    return ([front_colour(side), f"SpTonerPageRangeMode{side}", f"SpTonerPageRange{side}",
             f"SpTonerPatternName{side}", f"ImpSpTonerPatternName{side}", f"SpTonerPlateReplaceSpot{side}",
             f"SpTonerPlateReplaceSpotName{side}", f"SpTonerOverlay{side}", f"SpTonerOverlayMode{side}"]
            + objects(side) + [f"SpTonerColorReplace{side}", f"SpTonerColorReplaceTolerance{side}",
                               f"SpTonerColorReplaceSpace{side}"]
            + [f"SpTonerColorReplace{c}{side}" for c, _ in RGB + CMYK])


def text(keyword, title, **extra):
    d = {"mainKeyword": keyword, "control_type": "TextField_text", "text": title, "defchoice": "", "default": ""}
    d.update(extra)
    return d


def number(keyword, title, low, high, default):
    return {"mainKeyword": keyword, "control_type": "TextField_number", "text": title, "min": low, "max": high,
            "defchoice": default, "default": default}


def chooser(keyword, title):
    """A name the user picks in one of the pane's dialogs (the button posts
    "<keyword>_Button"); typing one by hand stays possible."""
    return text(keyword, title, max_digit=255, isEnabledButton=True, button_text="Select...", isParagraph=True)


def describe_side(ui, g, side):
    page_range = f"SpTonerPageRange{side}"
    plate_names = f"SpTonerPlateReplaceSpotName{side}"
    overlay_mode = f"SpTonerOverlayMode{side}"
    ui[front_colour(side)] = g.popup(front_colour(side), "Special Toner Colour", COLOURS, "None_Clear")
    ui[f"SpTonerPageRangeMode{side}"] = g.popup(
        f"SpTonerPageRangeMode{side}", "Pages to Print", PAGE_RANGE_MODES, "All",
        condition={"All": {page_range: False}, "Appoint": {page_range: True}})
    ui[page_range] = text(page_range, "Pages", text_type="NUMOFPAGE", max_digit=255, isParagraph=True)
    ui[f"SpTonerPatternName{side}"] = chooser(f"SpTonerPatternName{side}", "Special Toner Pattern")
    ui[f"ImpSpTonerPatternName{side}"] = chooser(f"ImpSpTonerPatternName{side}", "Second Pattern")
    ui[f"SpTonerPlateReplaceSpot{side}"] = g.popup(
        f"SpTonerPlateReplaceSpot{side}", "Replace Spot Colour Plates", PLATE_MODES, "None",
        condition={"None": {plate_names: False}, "Specified": {plate_names: True}})
    ui[plate_names] = chooser(plate_names, "Spot Colours")
    ui[plate_names]["button_text"] = "Edit..."
    ui[f"SpTonerOverlay{side}"] = g.checkbox(
        f"SpTonerOverlay{side}", "Overlay on objects",
        condition={"True": {overlay_mode: True, **{o: True for o in objects(side)}},
                   "False": {overlay_mode: False, **{o: False for o in objects(side)}}})
    ui[overlay_mode] = g.popup(
        overlay_mode, "Overlay Objects", OVERLAY_MODES, "All", isParagraph=True,
        condition={"All": {o: False for o in objects(side)}, "SpecifiedObject": {o: True for o in objects(side)}})
    for keyword, (_, title) in zip(objects(side), OBJECTS):
        ui[keyword] = g.checkbox(keyword, title)

    # The colour-replacement group: the pane keeps it out of sight; its values
    # still travel with the job.
    ui[f"SpTonerColorReplace{side}"] = g.checkbox(f"SpTonerColorReplace{side}", "Replace a colour")
    ui[f"SpTonerColorReplaceTolerance{side}"] = number(
        f"SpTonerColorReplaceTolerance{side}", "Tolerance", "0", "100", "0")
    ui[f"SpTonerColorReplaceSpace{side}"] = g.popup(
        f"SpTonerColorReplaceSpace{side}", "Colour Space", SPACES, "Rgb")
    for channel, title in RGB:
        ui[f"SpTonerColorReplace{channel}{side}"] = number(
            f"SpTonerColorReplace{channel}{side}", title, "0", "255", "0")
    for channel, title in CMYK:
        ui[f"SpTonerColorReplace{channel}{side}"] = number(
            f"SpTonerColorReplace{channel}{side}", title, "0.00", "100.00", "0.00")


def describe(ui, g):
    every_side = [k for side in SIDES for k in side_controls(side)]
    ui["UseSpToner"] = g.checkbox(
        "UseSpToner", "Use special toner",
        condition={"True": {"SpTonerUseMode": True, GLOSS: True, **{k: True for k in every_side}},
                   "False": {"SpTonerUseMode": False, GLOSS: False, **{k: False for k in every_side}}})
    ui["SpTonerUseMode"] = g.popup(
        "SpTonerUseMode", "Special Toner Sides", USE_MODES, "All", isParagraph=True,
        condition={mode: {k: side in sides for side in SIDES for k in side_controls(side)}
                   for mode, sides in SIDES_OF_MODE.items()})
    ui[GLOSS] = g.checkbox(
        GLOSS, "Emphasise gloss",
        condition={"True": {front_colour("Front"): False}, "False": {front_colour("Front"): True}},
        cooperation={"True": {front_colour("Front"): "Specified_Clear"}},
        conflict={"True": {"ColorMode": g.restore_each([BLACK_AND_WHITE], "Auto")}})
    for side in SIDES:
        describe_side(ui, g, side)

    # Black and white has no colour images to gloss.
    g.merge(ui["ColorMode"].setdefault("condition", {}), {
        value: {GLOSS: value != BLACK_AND_WHITE} for value in ("Auto", "Color", BLACK_AND_WHITE)})
    g.merge(ui["ColorMode"].setdefault("cooperation", {}), {BLACK_AND_WHITE: {GLOSS: "False"}})
