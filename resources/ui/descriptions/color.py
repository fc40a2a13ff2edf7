"""The Colour pane: colour mode, CMYK, RGB and spot colour correction, the
output profile, image and text adjustment, calibration, colour replacement,
colour patch, trapping, graphics treatment and thin lines.

Every named resource (profile, curve, calibration, template) comes from the
press's lists; each name control is enabled only while its switch and its
type ask for a name, so a disabled name never reaches the press as a wish."""

TEXTS = {
    # CMYK colour correction
    "Correct CMYK Colours": "CMYKカラーを補正する",
    "CMYK Correction Method": "CMYK補正の方法",
    "Input Profile": "入力プロファイル",
    "Device Link Profile": "デバイスリンクプロファイル",
    "CMYK Input Profile": "CMYK入力プロファイル",
    "CMYK Input Profile Kind": "CMYK入力プロファイルの種類",
    # RGB colour correction
    "Correct RGB Colours": "RGBカラーを補正する",
    "RGB Source": "RGBの色空間",
    "sRGB": "sRGB",
    "Adobe RGB": "Adobe RGB",
    "Custom Profile": "カスタムプロファイル",
    "RGB Input Profile": "RGB入力プロファイル",
    # spot colour correction
    "Correct Spot Colours": "特色を補正する",
    "Spot Colour Table": "特色テーブル",
    "Press Standard Table": "本体標準のテーブル",
    "Table of the Output Profile": "出力プロファイルのテーブル",
    "Table of a Profile": "プロファイルのテーブル",
    "Spot Colour Profile Kind": "特色プロファイルの種類",
    "Spot Colour Profile": "特色プロファイル",
    # output profile
    "Specify an output profile": "出力プロファイルを指定する",
    "Output Profile Kind": "出力プロファイルの種類",
    "Press Standard": "本体標準",
    "ICC Profile": "ICCプロファイル",
    "Measurement Data": "測色データ",
    "Output Profile": "出力プロファイル",
    "Specified Profile": "指定したプロファイル",
    # adjustment and toner curves
    "Adjust image density": "イメージの濃度を調整する",
    "Image Density Adjustment": "イメージの濃度調整",
    "Apply a toner curve to images": "イメージにトナーカーブを適用する",
    "Image Toner Curve": "イメージのトナーカーブ",
    "Adjust text density": "テキストの濃度を調整する",
    "Text Density Adjustment": "テキストの濃度調整",
    "Apply a toner curve to text": "テキストにトナーカーブを適用する",
    "Text Toner Curve": "テキストのトナーカーブ",
    # calibration
    "Image Calibration": "イメージのキャリブレーション",
    "Text Calibration": "テキストのキャリブレーション",
    "Press Calibration": "本体のキャリブレーション",
    "No Calibration": "キャリブレーションしない",
    "Calibration File": "キャリブレーションファイル",
    "Image Calibration File": "イメージのキャリブレーションファイル",
    "Text Calibration File": "テキストのキャリブレーションファイル",
    # colour replacement and patch
    "Replace colours": "色を置き換える",
    "Colour Replacement Settings": "色置換の設定",
    "Print a colour patch": "カラーパッチを印刷する",
    "Colour Patch": "カラーパッチ",
    # trapping, graphics, lines
    "Trapping": "トラッピング",
    "Press Setting": "本体の設定",
    "Trapping Template": "トラッピングテンプレート",
    "Graphics Treatment": "グラフィックスの処理",
    "Job Setting as Images": "ジョブ設定（イメージとして処理）",
    "Job Setting as Text": "ジョブ設定（テキストとして処理）",
    "Hairline Warning Width": "細線警告の線幅",
    "Minimum Line Width": "最小線幅",
    # the first entry of every list of the press
    "Not Selected": "未選択",
}

# The lists of the press that the name controls show.
LISTS = {
    "CmykDeviceLinkProfile": "DeviceLinkFile",
    "CmykImageProfileName": "CMYKInputProfileFile-*",
    "RgbImageCcModeCustomName": "RGBInputProfileFile",
    "SpotColorCorrectionProfileName": "OutputProfileFile-*",
    "RenderingProfileName": "OutputProfileFile-*",
    "ImageUserAdjustName": "DensityAdjustProfile",
    "ImageTonerCurveName": "UserTrcProfile",
    "TextUserAdjustName": "DensityAdjustProfile",
    "TextTonerCurveName": "UserTrcProfile",
    "ImageCalibration": "CalibFile",
    "TextCalibration": "CalibFile",
    "ReplaceColorSettingsName": "ColorSubst",
    "TrappingProcessFile": "JobResource-TRAPPING",
    "ColorPatchFile": "JobResource-COLOR_PATCH",
}

NAME_TITLES = {
    "CmykDeviceLinkProfile": "Device Link Profile",
    "CmykImageProfileName": "CMYK Input Profile",
    "RgbImageCcModeCustomName": "RGB Input Profile",
    "SpotColorCorrectionProfileName": "Spot Colour Profile",
    "RenderingProfileName": "Output Profile",
    "ImageUserAdjustName": "Image Density Adjustment",
    "ImageTonerCurveName": "Image Toner Curve",
    "TextUserAdjustName": "Text Density Adjustment",
    "TextTonerCurveName": "Text Toner Curve",
    "ImageCalibration": "Image Calibration File",
    "TextCalibration": "Text Calibration File",
    "ReplaceColorSettingsName": "Colour Replacement Settings",
    "TrappingProcessFile": "Trapping Template",
    "ColorPatchFile": "Colour Patch",
}

# Switch check box -> (title, the name it asks for).
SWITCHES = {
    "ImageUserAdjust": ("Adjust image density", "ImageUserAdjustName"),
    "ImageTonerCurve": ("Apply a toner curve to images", "ImageTonerCurveName"),
    "TextUserAdjust": ("Adjust text density", "TextUserAdjustName"),
    "TextTonerCurve": ("Apply a toner curve to text", "TextTonerCurveName"),
    "ReplaceColorSettings": ("Replace colours", "ReplaceColorSettingsName"),
    "ColorPatch": ("Print a colour patch", "ColorPatchFile"),
}

CMYK_TYPES = [("Profile", "Input Profile"), ("DeviceLink", "Device Link Profile")]
RGB_MODES = [("sRGB", "sRGB"), ("AdobeRGB", "Adobe RGB"), ("Custom", "Custom Profile")]
SPOT_TABLES = [("Standard", "Press Standard Table"), ("UseOther", "Table of the Output Profile"),
               ("Profile", "Table of a Profile")]
PROFILE_KINDS = [("PrinterStandard", "Press Standard"), ("ICC", "ICC Profile"), ("Measurement", "Measurement Data")]
NAMED_KINDS = ["ICC", "Measurement"]
# An input profile is always named: its kinds have no press standard.
INPUT_KINDS = [kind for kind in PROFILE_KINDS if kind[0] in NAMED_KINDS]
CALIBRATIONS = [("System", "Press Calibration"), ("Off", "No Calibration"), ("File", "Calibration File")]
TRAPPINGS = [("Off", "Off"), ("System", "Press Setting"), ("Template", "Trapping Template")]
GRAPHICS = [("System", "Press Setting"), ("JobImage", "Job Setting as Images"), ("JobText", "Job Setting as Text")]

# Corrections that act on colours a black-and-white job no longer has: the
# press turns RGB data and spot colours straight into black, so their
# corrections are off and cannot be chosen.
NOT_IN_BLACK_AND_WHITE = ["RgbColorCorrection", "SpotColorCorrection"]
BLACK_AND_WHITE = "Grayscale"


# Name pop-ups whose list the profile kind beside them chooses: the press
# keeps ICC profiles and measurement data in separate lists.
KIND_LISTS = {
    "CmykImageProfileName": ("CmykImageProfileType",
                             {"ICC": "CMYKInputProfileFile-ICC", "Measurement": "CMYKInputProfileFile-MEASUREMENT"}),
    "SpotColorCorrectionProfileName": ("SpotColorCorrectionProfileType",
                                       {"ICC": "OutputProfileFile-ICC",
                                        "Measurement": "OutputProfileFile-MEASUREMENT"}),
    "RenderingProfileName": ("RenderingProfileType",
                             {"ICC": "OutputProfileFile-ICC", "Measurement": "OutputProfileFile-MEASUREMENT"}),
}


def name_popup(g, keyword):
    if keyword in KIND_LISTS:
        kind, lists = KIND_LISTS[keyword]
        return g.popup(keyword, NAME_TITLES[keyword], [("", "Not Selected")], "",
                       deviceListBy={"control": kind, "lists": dict(lists)}, isParagraph=True)
    return g.popup(keyword, NAME_TITLES[keyword], [("", "Not Selected")], "", deviceList=LISTS[keyword],
                   isParagraph=True)


def switch(g, keyword, title, targets):
    """A check box that enables its targets only while it is on."""
    return g.checkbox(keyword, title, condition={"True": dict(targets), "False": {k: False for k in targets}})


def kind_condition(keyword_of_name, kinds, named):
    """A type pop-up enables its name only for the types that need one."""
    return {kind: {keyword_of_name: kind in named} for kind, _ in kinds}


def named_profile(g, chooser, kind, named, standard, name):
    """A chooser (switch or pop-up) whose value `named` asks for a profile of
    a kind the user picks, while its `standard` values mean the press
    standard. The kind is enabled only for a named profile (a plain rule, so
    that switching the chooser off takes the kind's name along); a kind left
    at the press standard is proposed as ICC, and choosing the standard kind
    proposes the standard again. A named kind given by program (a restored
    setting, an option of a command line) brings the chooser along."""
    chooser_keyword, kind_keyword = chooser["mainKeyword"], kind["mainKeyword"]
    g.merge(chooser.setdefault("condition", {}), {
        named: {kind_keyword: True},
        **{value: {kind_keyword: False} for value in standard}})
    g.merge(chooser.setdefault("conflict", {}), {
        named: {kind_keyword: g.restore_each(["PrinterStandard"], NAMED_KINDS[0])}})
    g.merge(chooser.setdefault("cooperation", {}), {value: {kind_keyword: "PrinterStandard"} for value in standard})
    kind["condition"] = kind_condition(name, PROFILE_KINDS, NAMED_KINDS)
    kind["conflict"] = {"PrinterStandard": {chooser_keyword: g.restore_each([named], standard[0])}}
    kind["cooperation"] = {k: {chooser_keyword: named} for k in NAMED_KINDS}


def describe(ui, g):
    # The main panel's colour mode, placed again on this pane.
    ui["ColorMode"]["condition"] = g.merge(ui["ColorMode"].get("condition", {}), {
        value: {k: value != BLACK_AND_WHITE for k in NOT_IN_BLACK_AND_WHITE}
        for value in ("Auto", "Color", BLACK_AND_WHITE)})
    ui["ColorMode"]["cooperation"] = g.merge(ui["ColorMode"].get("cooperation", {}), {
        BLACK_AND_WHITE: {k: "False" for k in NOT_IN_BLACK_AND_WHITE}})

    # CMYK: an input profile of the kind chosen beside it, or a device link,
    # each from its own list.
    ui["CmykColorCorrection"] = switch(g, "CmykColorCorrection", "Correct CMYK Colours",
                                       {"CmykColorCorrectionProfileType": True})
    ui["CmykColorCorrectionProfileType"] = g.popup(
        "CmykColorCorrectionProfileType", "CMYK Correction Method", CMYK_TYPES, "Profile", isParagraph=True,
        condition={"Profile": {"CmykImageProfileType": True, "CmykImageProfileName": True,
                               "CmykDeviceLinkProfile": False},
                   "DeviceLink": {"CmykImageProfileType": False, "CmykImageProfileName": False,
                                  "CmykDeviceLinkProfile": True}})
    ui["CmykImageProfileType"] = g.popup("CmykImageProfileType", "CMYK Input Profile Kind", INPUT_KINDS,
                                         NAMED_KINDS[0], isParagraph=True)

    # RGB: a source colour space, or a profile of the press.
    ui["RgbColorCorrection"] = switch(g, "RgbColorCorrection", "Correct RGB Colours", {"RgbImageCcMode": True})
    ui["RgbImageCcMode"] = g.popup("RgbImageCcMode", "RGB Source", RGB_MODES, "sRGB", isParagraph=True,
                                   condition=kind_condition("RgbImageCcModeCustomName", RGB_MODES, ["Custom"]))

    # Spot colours: the press's table, the output profile's, or a profile's.
    ui["SpotColorCorrection"] = switch(g, "SpotColorCorrection", "Correct Spot Colours",
                                       {"SpotColorCorrectionProfile": True})
    ui["SpotColorCorrectionProfile"] = g.popup(
        "SpotColorCorrectionProfile", "Spot Colour Table", SPOT_TABLES, "Standard", isParagraph=True)
    ui["SpotColorCorrectionProfileType"] = g.popup(
        "SpotColorCorrectionProfileType", "Spot Colour Profile Kind", PROFILE_KINDS, "PrinterStandard",
        isParagraph=True)
    ui["SpotColorCorrectionProfileName"] = name_popup(g, "SpotColorCorrectionProfileName")
    named_profile(g, ui["SpotColorCorrectionProfile"], ui["SpotColorCorrectionProfileType"],
                  "Profile", [t for t, _ in SPOT_TABLES if t != "Profile"], "SpotColorCorrectionProfileName")

    # Output profile: "RenderingProfile" True is the press standard; the box
    # asks the opposite question, so it shows the state inverted.
    # Rule alerts name its values by what they mean.
    ui["RenderingProfile"] = g.checkbox("RenderingProfile", "Specify an output profile", "True", isInvert=True,
                                        text_for_message="Output Profile")
    ui["RenderingProfile"]["choices"] = [{"choice": "True", "text": "Press Standard"},
                                         {"choice": "False", "text": "Specified Profile"}]
    ui["RenderingProfileType"] = g.popup("RenderingProfileType", "Output Profile Kind", PROFILE_KINDS,
                                         "PrinterStandard", isParagraph=True)
    ui["RenderingProfileName"] = name_popup(g, "RenderingProfileName")
    named_profile(g, ui["RenderingProfile"], ui["RenderingProfileType"], "False", ["True"], "RenderingProfileName")

    for keyword, (title, name) in SWITCHES.items():
        ui[keyword] = switch(g, keyword, title, {name: True})

    for kind, title in (("Image", "Image Calibration"), ("Text", "Text Calibration")):
        ui[f"{kind}CalibrationType"] = g.popup(
            f"{kind}CalibrationType", title, CALIBRATIONS, "System",
            condition=kind_condition(f"{kind}Calibration", CALIBRATIONS, ["File"]))

    ui["TrappingProcessMode"] = g.popup("TrappingProcessMode", "Trapping", TRAPPINGS, "Off",
                                        condition=kind_condition("TrappingProcessFile", TRAPPINGS, ["Template"]))
    ui["GraphicsTreatmentEx"] = g.popup("GraphicsTreatmentEx", "Graphics Treatment", GRAPHICS, "System")

    # Line widths in points, three decimals inside (the press counts them in
    # thousandths of a point).
    for keyword, title, default in (("HairLineWarningPoint", "Hairline Warning Width", "0.100"),
                                    ("MinimumLineWidthValue", "Minimum Line Width", "0.000")):
        ui[keyword] = {"mainKeyword": keyword, "control_type": "TextField_number", "text": title,
                       "min": "0.000", "max": "2.000", "desc_text": "pt", "defchoice": default, "default": default}

    for keyword in LISTS:
        ui.setdefault(keyword, name_popup(g, keyword))
