#pragma once
// The settings record, one row per field, in declared order. Both the record
// itself and its table (settings_table.h) are generated from this list, so a
// field is described here and nowhere else.
//
// F(Name, Type, Group, Key, Default, extras...)
//   Type     I8, I32, F32 or TXT
//   Group    config.ini group ("" for a field that is never stored)
//   Key      config.ini key
//   Default  value set by ResetSettings, written as config.ini would hold it
//   extras   designated initialisers of FieldRow, in FieldRow's order:
//     .option   command-line option (also the profile key)
//     .kind     how the option reads its value when the type alone does not say
//     .value    the value a flag option stores
//     .sw, .swValue  the switch the option turns on as a side effect
//     .family   keyword family of the codes (formats/keywords.h)
//     .lo, .hi  the values a number row of "Extensions" takes (settings/strict_values.h)
//     .format   input type / output format that owns the key
//     .report   label of the debug report when it differs from the key
//     .dyn      a default computed at reset time
//     .missing  value taken when the key is missing from config.ini, if not the default
//     .persist  how the field is written to config.ini
//     .late     written after the other keys of its group
#define RV_SETTINGS_FIELDS(F) \
  F(ConfigPath, TXT, "", "", "") \
  F(InstanceMutex, I32, "", "", "0") \
  F(MenuBarHeight, I32, "", "", "0") \
  F(ToolBarHeight, I32, "", "", "0") \
  F(TopOffset, I32, "", "", "0") \
  F(PanelRowHeight, I32, "", "", "0") \
  F(StatusBarHeight, I32, "", "", "0") \
  F(Cfg, I32, "General", "CFG", "19", .missing = "0", .persist = Persist::AlwaysDefault) \
  F(Language, TXT, "General", "Language", "en") \
  F(UpdateRange, I32, "General", "Update Range", "2") \
  F(UpdateDate, I32, "General", "Update Date", "0", .dyn = Dyn::Now) \
  F(SaveWindowPosition, I8, "General", "Save Window Position", "1") \
  F(IsMaximized, I8, "Window", "IsMaximized", "0", .persist = Persist::Geometry) \
  F(WindowX, I32, "Window", "X", "100", .dyn = Dyn::CentredX, .missing = "100", .persist = Persist::Geometry, .late = true) \
  F(WindowY, I32, "Window", "Y", "100", .dyn = Dyn::CentredY, .missing = "100", .persist = Persist::Geometry, .late = true) \
  F(WindowWidth, I32, "Window", "Width", "510", .persist = Persist::Geometry) \
  F(WindowHeight, I32, "Window", "Height", "260", .persist = Persist::Geometry) \
  F(HidePasswords, I8, "Window", "Hide Passwords", "0", .persist = Persist::ReadOnly) \
  F(ShowSinglePassword, I8, "Window", "Show Single Password", "1", .persist = Persist::ReadOnly) \
  F(ShowPasswordList, I8, "Window", "Show Password List", "1", .persist = Persist::ReadOnly) \
  F(ShowCharacterSet, I8, "Window", "Show Character Set", "1", .persist = Persist::ReadOnly) \
  F(ShowAdvancedOptions, I8, "Window", "Show Advanced Options", "1", .persist = Persist::ReadOnly) \
  F(UiTheme, TXT, "Interface", "UI Theme", "handdrawn") \
  F(UiSize, I32, "Interface", "UI Size", "2") \
  F(InputFormat, TXT, "Input", "Format", "raw", .dyn = Dyn::FirstInput) \
  F(DdsLoadAs, I32, "Input", "DDS Load As", "0", .option = "--DDS-LOAD-AS", .family = kFamDdsLoadAs, .format = "dds") \
  F(GifFrameLoading, I32, "Input", "GIF Frame Loading", "0", .option = "--GIF-FRAME-LOADING", .family = kFamFrameLoading, .format = "gif") \
  F(IcoFrameLoading, I32, "Input", "ICO Frame Loading", "0", .option = "--ICO-FRAME-LOADING", .family = kFamFrameLoading, .format = "ico") \
  F(TiffFrameLoading, I32, "Input", "TIFF Frame Loading", "0", .option = "--TIFF-FRAME-LOADING", .family = kFamFrameLoading, .format = "tiff") \
  F(PsdColorMode, I32, "Input", "PSD Color Mode", "0", .option = "--PSD-COLOR-MODE", .family = kFamColorMode, .format = "psd") \
  F(RawLoadAs, I32, "Input", "RAW Load As", "0", .option = "--RAW-LOAD-AS", .family = kFamRawLoadAs, .format = "raw") \
  F(RawHeaderSize, I32, "Input", "RAW Header Size", "0", .option = "--RAW-HEADER-SIZE", .format = "raw") \
  F(RawImageWidth, I32, "Input", "RAW Image Width", "0", .option = "--RAW-WIDTH", .format = "raw") \
  F(RawImageHeight, I32, "Input", "RAW Image Height", "0", .option = "--RAW-HEIGHT", .format = "raw") \
  F(RawToneMapping, I32, "Input", "RAW Tone Mapping", "2", .option = "--RAW-TONE-MAPPING", .family = kFamRawToneMapping, .format = "raw") \
  F(OutputFormat, TXT, "Output", "Format", "jpg", .dyn = Dyn::FirstOutput) \
  F(BmpBpp, I32, "Output", "BMP BPP", "0", .option = "--BMP-BPP", .format = "bmp") \
  F(BmpCompression, I32, "Output", "BMP Compression", "0", .option = "--BMP-COMPRESSION", .family = kFamCompression, .format = "bmp") \
  F(BmpColorTable, I32, "Output", "BMP Color Table", "0", .option = "--BMP-COLOR-TABLE", .family = kFamBmpColorTable, .format = "bmp") \
  F(DdsBpp, I32, "Output", "DDS BPP", "0", .option = "--DDS-BPP", .format = "dds") \
  F(ExrBpp, I32, "Output", "EXR BPP", "0", .option = "--EXR-BPP", .format = "exr") \
  F(ExrCompression, I32, "Output", "EXR Compression", "0", .option = "--EXR-COMPRESSION", .family = kFamCompression, .format = "exr") \
  F(GifBpp, I32, "Output", "GIF BPP", "0", .option = "--GIF-BPP", .format = "gif") \
  F(HdrBpp, I32, "Output", "HDR BPP", "0", .option = "--HDR-BPP", .format = "hdr") \
  F(IcoBpp, I32, "Output", "ICO BPP", "0", .option = "--ICO-BPP", .format = "ico") \
  F(J2kBpp, I32, "Output", "J2K BPP", "0", .option = "--J2K-BPP", .format = "j2k") \
  F(JngBpp, I32, "Output", "JNG BPP", "0", .option = "--JNG-BPP", .format = "jng") \
  F(Jp2Bpp, I32, "Output", "JP2 BPP", "0", .option = "--JP2-BPP", .format = "jp2") \
  F(JpgBpp, I32, "Output", "JPG BPP", "0", .option = "--JPG-BPP", .format = "jpg") \
  F(JpgQuality, I32, "Output", "JPG Quality", "95", .option = "--JPG-QUALITY", .format = "jpg") \
  F(JpgChroma, I32, "Output", "JPG Chroma", "0", .option = "--JPG-CHROMA", .family = kFamJpgChroma, .format = "jpg", .report = "JPG Chroma Subsampling") \
  F(JpgSaveAs, I32, "Output", "JPG Save As", "0", .option = "--JPG-SAVE-AS", .family = kFamJpgSaveAs, .format = "jpg") \
  F(JxrBpp, I32, "Output", "JXR BPP", "0", .option = "--JXR-BPP", .format = "jxr") \
  F(PbmBpp, I32, "Output", "PBM BPP", "0", .option = "--PBM-BPP", .format = "pbm") \
  F(PcxBpp, I32, "Output", "PCX BPP", "0", .option = "--PCX-BPP", .format = "pcx") \
  F(PfmBpp, I32, "Output", "PFM BPP", "0", .option = "--PFM-BPP", .format = "pfm") \
  F(PgmBpp, I32, "Output", "PGM BPP", "0", .option = "--PGM-BPP", .format = "pgm") \
  F(PngBpp, I32, "Output", "PNG BPP", "0", .option = "--PNG-BPP", .format = "png") \
  F(PngCompression, I32, "Output", "PNG Compression", "0", .option = "--PNG-COMPRESSION", .family = kFamCompression, .format = "png") \
  F(PngInterlaced, I8, "Output", "PNG Interlaced", "0", .option = "--PNG-INTERLACED", .kind = OptKind::Flag, .value = 1, .format = "png") \
  F(PpmBpp, I32, "Output", "PPM BPP", "0", .option = "--PPM-BPP", .format = "ppm") \
  F(PsdBpp, I32, "Output", "PSD BPP", "0", .option = "--PSD-BPP", .format = "psd") \
  F(TgaBpp, I32, "Output", "TGA BPP", "0", .option = "--TGA-BPP", .format = "tga") \
  F(TgaCompression, I32, "Output", "TGA Compression", "0", .option = "--TGA-COMPRESSION", .family = kFamCompression, .format = "tga") \
  F(TiffBpp, I32, "Output", "TIFF BPP", "0", .option = "--TIFF-BPP", .format = "tiff") \
  F(TiffCompression, I32, "Output", "TIFF Compression", "0", .option = "--TIFF-COMPRESSION", .family = kFamCompression, .format = "tiff") \
  F(TiffColorMode, I32, "Output", "TIFF Color Mode", "0", .option = "--TIFF-COLOR-MODE", .family = kFamColorMode, .format = "tiff") \
  F(WbmpBpp, I32, "Output", "WBMP BPP", "0", .option = "--WBMP-BPP", .format = "wbmp") \
  F(WebpBpp, I32, "Output", "WEBP BPP", "0", .option = "--WEBP-BPP", .format = "webp") \
  F(WebpQuality, I32, "Output", "WEBP Quality", "100", .option = "--WEBP-QUALITY", .format = "webp") \
  F(XpmBpp, I32, "Output", "XPM BPP", "0", .option = "--XPM-BPP", .format = "xpm") \
  F(DoImageRotation, I8, "Transform", "Do Image Rotation", "0") \
  F(ImageRotationType, I8, "Transform", "Image Rotation Type", "0", .option = "--ROTATION-TYPE", .family = kFamRotationType) \
  F(ImageRotation, I32, "Transform", "Image Rotation", "0", .option = "--ROTATION", .sw = &Settings::DoImageRotation, .swValue = 1) \
  F(ImageRotationBackColor, TXT, "Transform", "Image Rotation Back Color", "000000", .option = "--ROTATION-BACK-COLOR") \
  F(DoImageResize, I8, "Transform", "Do Image Resize", "0") \
  F(ImageWidth, I32, "Transform", "Image Width", "0", .option = "--WIDTH", .sw = &Settings::DoImageResize, .swValue = 1) \
  F(ImageWidthUnit, I8, "Transform", "Image Width Unit", "0", .option = "--WIDTH-UNIT", .family = kFamSizeUnit) \
  F(ImageHeight, I32, "Transform", "Image Height", "0", .option = "--HEIGHT", .sw = &Settings::DoImageResize, .swValue = 1) \
  F(ImageHeightUnit, I8, "Transform", "Image Height Unit", "0", .option = "--HEIGHT-UNIT", .family = kFamSizeUnit) \
  F(KeepAspectRatio, I8, "Transform", "Keep Aspect Ratio", "1", .option = "--KEEP-ASPECT-RATIO", .kind = OptKind::Flag, .value = 1, .dyn = Dyn::KeepAspect) \
  F(ImageResizeType, I8, "Transform", "Image Resize Type", "0", .option = "--RESIZE-TYPE", .family = kFamResizeType) \
  F(ImageResizeAlgorithm, I8, "Transform", "Image Resize Algorithm", "3", .option = "--RESIZE-ALGORITHM", .family = kFamResizeAlgorithm) \
  F(DoImageFlipHorizontal, I8, "Transform", "Do Image Flip Horizontal", "0", .option = "--FLIP-HORIZONTAL", .kind = OptKind::Flag, .value = 1) \
  F(DoImageFlipVertical, I8, "Transform", "Do Image Flip Vertical", "0", .option = "--FLIP-VERTICAL", .kind = OptKind::Flag, .value = 1) \
  F(DoImageColorCorrection, I8, "Adjustment", "Do Image Color Correction", "0") \
  F(ImageBrightness, I32, "Adjustment", "Image Brightness", "0", .option = "--BRIGHTNESS", .sw = &Settings::DoImageColorCorrection, .swValue = 1) \
  F(ImageContrast, I32, "Adjustment", "Image Contrast", "0", .option = "--CONTRAST", .sw = &Settings::DoImageColorCorrection, .swValue = 1) \
  F(ImageGamma, F32, "Adjustment", "Image Gamma", "1.0", .option = "--GAMMA", .sw = &Settings::DoImageColorCorrection, .swValue = 1) \
  F(ImageInvert, I8, "Adjustment", "Image Invert", "0", .option = "--INVERT", .kind = OptKind::Flag, .value = 1, .sw = &Settings::DoImageColorCorrection, .swValue = 1) \
  F(DoImageGreyscale, I8, "Adjustment", "Do Image Greyscale", "0", .option = "--GREYSCALE", .kind = OptKind::Flag, .value = 1) \
  F(DoImageThreshold, I8, "Adjustment", "Do Image Threshold", "0") \
  F(ImageThreshold, I32, "Adjustment", "Image Threshold", "0", .option = "--THRESHOLD", .sw = &Settings::DoImageThreshold, .swValue = 1) \
  F(DoImageDither, I8, "Adjustment", "Do Image Dither", "0") \
  F(ImageDitherAlgorithm, I8, "Adjustment", "Image Dither Algorithm", "0", .option = "--DITHER", .sw = &Settings::DoImageDither, .swValue = 1, .family = kFamDitherAlgorithm) \
  F(DoFrame, I8, "Frame", "Do Frame", "0", .family = kFamDoFrame) \
  F(SolidLeft, I32, "Frame", "Solid Left", "0", .option = "--FR-SOLID-LEFT", .sw = &Settings::DoFrame, .swValue = 1) \
  F(SolidRight, I32, "Frame", "Solid Right", "0", .option = "--FR-SOLID-RIGHT", .sw = &Settings::DoFrame, .swValue = 1) \
  F(SolidTop, I32, "Frame", "Solid Top", "0", .option = "--FR-SOLID-TOP", .sw = &Settings::DoFrame, .swValue = 1) \
  F(SolidBottom, I32, "Frame", "Solid Bottom", "0", .option = "--FR-SOLID-BOTTOM", .sw = &Settings::DoFrame, .swValue = 1) \
  F(SolidLeftColor, TXT, "Frame", "Solid Left Color", "000000", .option = "--FR-SOLID-LEFT-COLOR") \
  F(SolidRightColor, TXT, "Frame", "Solid Right Color", "000000", .option = "--FR-SOLID-RIGHT-COLOR") \
  F(SolidTopColor, TXT, "Frame", "Solid Top Color", "000000", .option = "--FR-SOLID-TOP-COLOR") \
  F(SolidBottomColor, TXT, "Frame", "Solid Bottom Color", "000000", .option = "--FR-SOLID-BOTTOM-COLOR") \
  F(SolidOpacity, I32, "Frame", "Solid Opacity", "255", .option = "--FR-SOLID-OPACITY") \
  F(DoWatermark, I8, "Watermark", "Do Watermark", "0", .family = kFamDoWatermark) \
  F(WatermarkText, TXT, "Watermark", "Text", "(c) Quandrel", .option = "--WM-TEXT", .sw = &Settings::DoWatermark, .swValue = 1) \
  F(Fonts, TXT, "Watermark", "Fonts", "Arial,Tahoma,Verdana") \
  F(Font, TXT, "Watermark", "Font", "Arial", .option = "--WM-FONT") \
  F(FontSize, I32, "Watermark", "Font Size", "14", .option = "--WM-FONT-SIZE") \
  F(FontLeading, I32, "Watermark", "Font Leading", "0", .option = "--WM-FONT-LEADING") \
  F(FontColors, TXT, "Watermark", "Font Colors", "000000,FFFFFF,FF0000,FF8000,FFFF00,008000,00FFFF,0000FF,8000FF") \
  F(FontColor, TXT, "Watermark", "Font Color", "FFFFFF", .option = "--WM-FONT-COLOR") \
  F(FontStyle, I8, "Watermark", "Font Style", "0", .option = "--WM-FONT-STYLE", .family = kFamFontStyle) \
  F(FontEffect, I8, "Watermark", "Font Effect", "0", .option = "--WM-FONT-EFFECT", .family = kFamFontEffect) \
  F(TextAntialiasing, I8, "Watermark", "Text Antialiasing", "0", .option = "--WM-TEXT-ANTIALIASING", .kind = OptKind::Flag, .value = 1) \
  F(TextAlignment, I8, "Watermark", "Text Alignment", "0", .option = "--WM-TEXT-ALIGNMENT", .family = kFamTextAlignment) \
  F(TextPadding, I32, "Watermark", "Text Padding", "0", .option = "--WM-TEXT-PADDING") \
  F(TextOpacity, I32, "Watermark", "Text Opacity", "255", .option = "--WM-TEXT-OPACITY") \
  F(BackColors, TXT, "Watermark", "Back Colors", "000000,FFFFFF,FF0000,FF8000,FFFF00,008000,00FFFF,0000FF,8000FF") \
  F(BackColor, TXT, "Watermark", "Back Color", "000000", .option = "--WM-BACK-COLOR") \
  F(BackOpacity, I32, "Watermark", "Back Opacity", "1", .option = "--WM-BACK-OPACITY") \
  F(TextBoundary, I8, "Watermark", "Text Boundary", "0", .option = "--WM-TEXT-BOUNDARY", .family = kFamBoundary) \
  F(TextPosition, I8, "Watermark", "Text Position", "8", .option = "--WM-TEXT-POSITION", .family = kFamPosition) \
  F(TextXOffset, I32, "Watermark", "Text X Offset", "10", .option = "--WM-TEXT-X-OFFSET") \
  F(TextYOffset, I32, "Watermark", "Text Y Offset", "10", .option = "--WM-TEXT-Y-OFFSET") \
  F(TextRotation, I32, "Watermark", "Text Rotation", "0", .option = "--WM-TEXT-ROTATION") \
  F(TextSize, I8, "Watermark", "Text Size", "0", .option = "--WM-TEXT-SIZE", .family = kFamSize) \
  F(TextScale, I32, "Watermark", "Text Scale", "10") \
  F(WatermarkImage, TXT, "Watermark", "Image", "", .option = "--WM-IMAGE", .sw = &Settings::DoWatermark, .swValue = 2) \
  F(ImageGreyscale, I8, "Watermark", "Image Greyscale", "0", .option = "--WM-IMAGE-GREYSCALE", .kind = OptKind::Flag, .value = 1) \
  F(ImageOpacity, I32, "Watermark", "Image Opacity", "255", .option = "--WM-IMAGE-OPACITY") \
  F(ImageBoundary, I8, "Watermark", "Image Boundary", "0", .option = "--WM-IMAGE-BOUNDARY", .family = kFamBoundary) \
  F(ImagePosition, I8, "Watermark", "Image Position", "8", .option = "--WM-IMAGE-POSITION", .family = kFamPosition) \
  F(ImageXOffset, I32, "Watermark", "Image X Offset", "10", .option = "--WM-IMAGE-X-OFFSET") \
  F(ImageYOffset, I32, "Watermark", "Image Y Offset", "10", .option = "--WM-IMAGE-Y-OFFSET") \
  F(WatermarkImageRotation, I32, "Watermark", "Image Rotation", "0", .option = "--WM-IMAGE-ROTATION") \
  F(ImageSize, I8, "Watermark", "Image Size", "0", .option = "--WM-IMAGE-SIZE", .family = kFamSize) \
  F(ImageScale, I32, "Watermark", "Image Scale", "10") \
  F(FilenameMask, TXT, "Advanced", "Filename Mask", "%filename%.%ext%", .option = "--FILENAME-MASK") \
  F(FileTimestamp, I8, "Advanced", "File Timestamp", "0", .option = "--FILE-TIMESTAMP", .family = kFamFileTimestamp) \
  F(CustomTimestamp, I32, "Advanced", "Custom Timestamp", "0", .option = "--FILE-TIMESTAMP-CUSTOM", .dyn = Dyn::Now) \
  F(OutFoldersHistory, I8, "Advanced", "Out Folders History", "1") \
  F(OutFoldersNumber, I8, "Advanced", "Out Folders Number", "5") \
  F(KeepSubfolders, I8, "Advanced", "Keep Subfolders", "1", .option = "--NO-SUBFOLDERS", .kind = OptKind::Flag, .value = 0) \
  F(TxtFields, TXT, "File", "TxtFields", "username,password,firstname,lastname,title,sex,notes", .persist = Persist::ReadOnly) \
  F(CsvDelimiter, TXT, "File", "CsvDelimiter", ",", .persist = Persist::ReadOnly) \
  F(RecentOutFolders, TXT, "File", "Recent Out Folders", "") \
  F(RecentFiles, TXT, "File", "Recent Files", "") \
  F(CleanRecentFiles, I8, "Privacy", "Clean Recent Files", "0") \
  F(Metadata, I8, "Extensions", "Metadata", "0", .option = "--METADATA", .family = kFamMetadata) \
  F(RawBrightness, I8, "Extensions", "RAW Brightness", "0", .option = "--RAW-BRIGHTNESS", .family = kFamRawBrightness) \
  F(RawLook, I8, "Extensions", "RAW Look", "0", .option = "--RAW-LOOK", .family = kFamRawLook) \
  F(PreviewMinSize, I32, "Extensions", "Preview Minimum Size", "1024", .option = "--PREVIEW-MIN-SIZE", .lo = 0, .hi = 65535) \
  F(PreviewCopy, I8, "Extensions", "Preview Copy", "0", .option = "--PREVIEW-COPY", .kind = OptKind::Flag, .value = 1) \
  F(Recursive, I8, "Extensions", "Recursive", "0", .option = "--RECURSIVE", .kind = OptKind::Flag, .value = 1) \
  F(Jobs, I32, "Extensions", "Jobs", "0", .option = "--JOBS", .lo = 0, .hi = 256) \
  F(IfExists, I8, "Extensions", "If Exists", "0", .option = "--IF-EXISTS", .family = kFamIfExists)
