// What the numbered fields of an object mean for each kind. One object class serves every
// kind, so its generic fields (eleven parameters, three flag words, three colours, three
// pictures, the per-kind words A and B, the third to sixth scripts) take their meaning from
// the kind. Code that reads or writes one of them names it here, as the kind calls it:
// `o.Param(TextFields::kAlignment)`, `o.Color(ShapeFields::kFillColor)`. A slot's type says
// which array it indexes, so a parameter name cannot reach a colour.
//
// A field a kind does not name is read, kept and never used by that kind.
#pragma once

namespace kov {

// Parameter 1 to 11.
struct ParamField {
  int number;
};
// Flag word 1 to 3.
struct FlagWordField {
  int number;
};
// Colour 1 to 3.
struct ColorField {
  int number;
};
// Picture 1 to 3.
struct PictureField {
  int number;
};
// The per-kind words A and B.
struct WordField {
  int index;  // 0 word A, 1 word B
};
// The third to sixth scripts (the press and click scripts are named members of their own).
struct ScriptField {
  int number;
};

inline constexpr WordField kWordA{0};
inline constexpr WordField kWordB{1};

// Pictures shown by state or cell value: picture n is drawn with its key colour
// transparent when flag word n is set, the key colour being colour n.
constexpr FlagWordField KeyedFlagOf(PictureField picture) {
  return {picture.number};
}
constexpr ColorField KeyColorOf(PictureField picture) {
  return {picture.number};
}

// Every kind.
struct AnyObjectFields {
  // The cursor over the object, for the kinds that show one.
  static constexpr ParamField kCursor{11};
  static constexpr ScriptField kThirdScript{3};  // read, never run
  static constexpr ScriptField kFourthScript{4};
  static constexpr ScriptField kFifthScript{5};
  static constexpr ScriptField kSixthScript{6};
};

// TEXT: lines of text in the object's font.
struct TextFields {
  static constexpr ParamField kAlignment{1};  // 0 left, 1 centre, 2 right
  static constexpr ParamField kKeepWidth{4};  // 1 keeps the rectangle's width
  static constexpr ParamField kSmoothed{6};
  static constexpr ParamField kCursor{11};
  static constexpr ColorField kNormalColor{1};
  static constexpr ColorField kMouseOverColor{2};
  static constexpr ColorField kPressedColor{3};
};

// RECTANGLE and CIRCLE: a filled shape with a border style.
struct ShapeFields {
  static constexpr ParamField kBorderStyle{1};  // 0 line, 1 raised, 2 sunken, 3 none
  static constexpr ColorField kFillColor{1};
  static constexpr ColorField kBorderColor{2};
};

// POLYGON: the polygon filled; it shares the picture transform.
struct PolygonFields {
  static constexpr ParamField kBorderStyle{1};  // 0 colour 2, 1 and 2 white, 3 colour 1
  static constexpr ColorField kFillColor{1};
  static constexpr ColorField kBorderColor{2};
};

// LINE: along a diagonal of the rectangle.
struct LineFields {
  static constexpr ParamField kDirection{2};  // 0 top-left to bottom-right, else bottom-left to top-right
  static constexpr ColorField kColor{1};
};

// IMAGE, and the still of a VIDEO, through the image view; HOTSPOT and SHAPEDHOTSPOT use
// the same pictures to shape their hit test.
struct ImageFields {
  static constexpr PictureField kSourcePicture{1};        // as loaded; transforms start from it
  static constexpr PictureField kDisplayedPicture{2};     // resized or turned
  static constexpr PictureField kMask{3};                 // 255 opaque, 0 transparent
  static constexpr ParamField kShowsDisplayedPicture{1};  // 1: picture 2 is shown instead of picture 1
  static constexpr ParamField kPictureFromFile{2};  // 1: picture 1 is loaded from a file beside the program
  static constexpr ParamField kCursor{11};
  static constexpr FlagWordField kKeyed{1};
  static constexpr ColorField kKeyColor{1};
  static constexpr WordField kBlending = kWordA;  // draw through the mask at the opacity
};

// IMAGEBUTTON: three state pictures, a push-button frame, or a 2 × 2 sheet with alpha.
struct ImageButtonFields {
  static constexpr PictureField kNormalPicture{1};
  static constexpr PictureField kMouseOverPicture{2};
  static constexpr PictureField kPressedPicture{3};
  static constexpr ParamField kPushButtonFrame{6};
  static constexpr ParamField kAlphaSheet{7};
};

// TEXTBUTTON: a push button or a flat button with a caption.
struct TextButtonFields {
  static constexpr ParamField kOwnFont{1};  // 0 the standard button font, else the object's font
  static constexpr ParamField kStyle{2};    // 1 flat, else push button
  static constexpr ColorField kFaceColor{1};
  static constexpr ColorField kTextColor{2};
  static constexpr ColorField kFlatHoverFill{3};
  static constexpr WordField kFlatHoverText = kWordB;
};

// METAFILE: an enhanced-metafile picture filling the rectangle.
struct MetafileFields {
  static constexpr ParamField kMirroring{2};  // 1 upside down, 2 left-right, 3 both
};

// PARAGRAPH: word-wrapped text with a scroll strip.
struct ParagraphFields {
  static constexpr ParamField kAlignment{1};  // 1 centre, 2 right, 3 justify, else left
  static constexpr ParamField kFlatLook{2};   // handed to the layout's drawing: 1 flat, else 3-D
  static constexpr ColorField kTextColor{1};
};

// ANIMATEDGIF: the animation's frames on the object's own timer.
struct AnimatedGifFields {
  static constexpr ParamField kFrameCount{1};
  static constexpr ParamField kCurrentFrame{2};
  static constexpr ParamField kLoop{6};
  static constexpr ParamField kUseOwnTransparency{7};
  static constexpr ParamField kSpeedPercent{9};
  static constexpr FlagWordField kKeyed{1};
  static constexpr ColorField kKeyColor{1};
  static constexpr FlagWordField kAnimateFromEntry{2};
  static constexpr FlagWordField kHideWhenFinished{3};
  static constexpr WordField kClickScriptWhenFinished = kWordA;
};

// SCRIPT: a holder of scripts, run by a key whose name is the hover-target text.
struct ScriptObjectFields {
  static constexpr FlagWordField kKeyTrigger{1};
  static constexpr FlagWordField kShiftState{2};
  static constexpr FlagWordField kCtrlState{3};
  static constexpr ParamField kAltState{6};
};

// MATRIX: a grid of byte cells, each drawn as the picture of its value (1 to 3); the cell
// size is picture 1's.
struct MatrixFields {
  static constexpr ParamField kColumns{1};
  static constexpr ParamField kRows{2};
  static constexpr ParamField kInitialCellValue{4};
  static constexpr PictureField kCellSizePicture{1};
  // The picture drawn for a cell value of 1, 2 or 3.
  static constexpr PictureField CellPicture(int value) { return {value}; }
};

// EFFECT: an animated procedural effect.
struct EffectFields {
  static constexpr ParamField kEffectType{1};
  static constexpr ParamField kTimerPeriod{2};  // milliseconds
  static constexpr ParamField kPaused{3};
  static constexpr ParamField kEffectVariant{4};  // the palette or drawing variant, per kind
  static constexpr ParamField kEffectWidth{8};  // at most the rectangle's
  static constexpr ParamField kEffectHeight{9};
  static constexpr ColorField kFirstColor{1};
  static constexpr ColorField kSecondColor{2};
  static constexpr ColorField kThirdColor{3};
  static constexpr PictureField kSourcePicture{1};
};

// INPUTFIELD: a one-line text input; its variables are arguments 1 and 2.
struct InputFieldFields {
  static constexpr ParamField kBorderStyle{1};  // 0 line, 1 raised, 2 sunken, else none
  static constexpr ParamField kFieldType{8};    // 1 integer, 2 real number, else any text
  static constexpr ColorField kTextColor{1};
  static constexpr ColorField kBackgroundColor{2};
  static constexpr ColorField kBorderColor{3};
  static constexpr FlagWordField kFixedWidth{1};
  static constexpr FlagWordField kOpaque{2};
  static constexpr FlagWordField kFollowCaret{3};
};

// TIMEROBJECT: keeps a main-window timer running while shown.
struct TimerObjectFields {
  static constexpr ParamField kTimerPeriod{2};  // milliseconds
  static constexpr ParamField kTimerId{4};
};

// PLUGIN: drawn and driven by a plug-in library (the object's text); arguments 1 and 2 are
// handed to it.
struct PluginFields {
  static constexpr PictureField kImage{1};
  static constexpr PictureField kSecondImage{2};
  static constexpr PictureField kMaskImage{3};
};

// VIDEO: video in a child window; its still is drawn as IMAGE draws its picture.
struct VideoFields {
  static constexpr ParamField kFullScreen{7};
  static constexpr ParamField kEndAction{8};
  static constexpr ParamField kKeepSound{9};  // 1 keeps the sound, else muted
  static constexpr ParamField kLoop{10};
  static constexpr ParamField kRateTimes1000{11};
  static constexpr PictureField kStill{1};      // the grabbed still, shown while stopped
  static constexpr PictureField kShapeMask{3};  // when present, the window's shape
  static constexpr WordField kBlending = kWordA;
  static constexpr ScriptField kStopScript{4};
  static constexpr ScriptField kEndScript{5};
};

// MCIMEDIA: a media file played through MCI under the object's name.
struct MciMediaFields {
  static constexpr ParamField kNoAutoPlay{1};
  static constexpr ParamField kOpened{2};  // run time: 1 while the device is open
};

// PANORAMA: a panorama view window.
struct PanoramaFields {
  static constexpr ParamField kFieldOfView{1};  // degrees
  static constexpr ParamField kAmplitude{2};    // column warp in pixels; 0: a quarter of the width
  static constexpr ParamField kLoadExtra{4};    // handed to the load, which does not read it
  static constexpr ParamField kBandStart{8};
  static constexpr ParamField kBandWidth{9};
};

// EXTERNALAPP: another program's window embedded in the page, over a drawn frame.
struct ExternalAppFields {
  static constexpr ParamField kTopCrop{1};
  static constexpr ParamField kBottomCrop{2};
  static constexpr ParamField kStartWait{4};      // milliseconds
  static constexpr ParamField kInset{8};          // the frame: 1 a push button, above 1 a pushed one
  static constexpr ParamField kCloseOnLeave{9};   // 1: the program ends when the page is left
  static constexpr ParamField kCloseProgram{10};  // not 0: closed rather than terminated
  static constexpr FlagWordField kMenu{1};
  static constexpr FlagWordField kCornerCut{2};  // the frame draws a size grip
  static constexpr FlagWordField kSizingFrame{3};
};

// WEBBROWSER: a web browser window.
struct WebBrowserFields {
  static constexpr ParamField kHideBorder{1};
  static constexpr FlagWordField kStatusStrip{1};
  static constexpr FlagWordField kUiHandler{2};
  static constexpr FlagWordField kHideScrollBar{3};
  static constexpr ColorField kStripColor{2};
  static constexpr ColorField kStripSecondColor{3};
};

// FLASH: a Flash movie window.
struct FlashFields {
  static constexpr ParamField kBackgroundGiven{1};  // not 0: colour 1 is the background
  static constexpr ParamField kFrame{2};
  static constexpr ParamField kFrameGiven{4};
  static constexpr ParamField kNoContextMenu{5};
  static constexpr ParamField kQuality{8};
  static constexpr FlagWordField kPlaying{1};
  static constexpr FlagWordField kLoop{2};
  static constexpr FlagWordField kMenu{3};
  static constexpr ColorField kBackgroundColor{1};
};

// LISTBOX: a list-view window; files dropped on it run the press script.
struct ListBoxFields {
  static constexpr ParamField kOwnFont{1};
  static constexpr ParamField kAccurateMpegLengths{4};
  static constexpr ParamField kBorder{6};
  static constexpr ParamField kScrollBar{7};  // 0: no scroll bar
  static constexpr ParamField kHideLengths{8};
  static constexpr ParamField kHideNumbers{9};
  static constexpr ParamField kAcceptDroppedFiles{10};
  static constexpr ParamField kIdTags{11};
  static constexpr FlagWordField kClientEdge{1};
  static constexpr FlagWordField kModalFrame{2};
  static constexpr FlagWordField kStaticEdge{3};
  static constexpr ColorField kBackgroundColor{1};
  static constexpr ColorField kTextColor{2};
  static constexpr WordField kMultiSelection = kWordA;
  static constexpr ScriptField kDoubleClickScript{5};
  static constexpr ScriptField kSelectionScript{6};
};

}  // namespace kov
