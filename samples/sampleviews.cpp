#include "samples/sampleviews.h"

#include "document/nullshell.h"
#include "document/objalg.h"
#include "document/objctrl.h"
#include "document/objinode.h"
#include "document/objparnt.h"
#include "document/objprety.h"
#include "document/objprog.h"
#include "document/objtypes.h"
#include "document/objvprnt.h"
#include "document/objwire.h"
#include "document/objxnode.h"
#include "document/qvwfile.h"
#include "document/style.h"
#include "document/view.h"
#include "foundation/bitmap.h"
#include "foundation/fonts.h"
#include "foundation/password.h"

const char kSamplePassword[] = "mix";

namespace {

// Node ids of one view, handed out in order.
class Ids {
public:
    uint32_t Next() { return ++last_; }

private:
    uint32_t last_ = 0;
};

template <typename Block>
Block *AddBlock(QvView &view, int32_t x, int32_t y, int32_t w, int32_t h) {
    auto block = std::make_unique<Block>();
    block->SetPosition(x, y);
    block->SetSize(w, h);
    Block *raw = block.get();
    view.AppendObject(std::move(block));
    return raw;
}

// Light tints (palette-relative) a designer would give the kinds of block.
constexpr QvColor kSignalTint = 0x02C0E0FF;   // inputs, outputs and processing
constexpr QvColor kMeterTint = 0x02C0FFC0;    // metering
constexpr QvColor kParentTint = 0x02FFE0C0;   // blocks with an inside view
constexpr QvColor kProgramTint = 0x02E0E0E0;  // program launchers
constexpr QvColor kControlColor = 0x02C0C0C0;  // faders and knobs: the view's grey around them
constexpr QvColor kButtonColor = 0x020080FF;   // buttons: orange
constexpr QvColor kLedColor = 0x020000FF;      // a lit LED: red

// What a designer gives a block: its name inside a raised box in a colour, at the size it was
// drawn (shown at its preferred size a block would shrink to its text).
void Dress(QvPrettyObject &block, const std::string &name, QvColor color) {
    const QvRect b = block.GetBounds();
    block.SetFlags(QvPrettyObject::FlagText | QvPrettyObject::FlagBlock | QvPrettyObject::FlagFixedSize);
    block.SetLabel(name);
    block.SetFont(1);
    block.SetBlockLook(0);
    block.SetColor(color);
    block.SetTextColor(QvPrettyObject::TextContrast);
    block.SetFixedSize(b.right - b.left, b.bottom - b.top);
}

template <typename Block>
Block *AddNamedBlock(QvView &view, const std::string &name, QvColor color, int32_t x, int32_t y, int32_t w,
                     int32_t h) {
    Block *block = AddBlock<Block>(view, x, y, w, h);
    Dress(*block, name, color);
    return block;
}

// Pins on the left (inputs) and right (outputs), numbered from `ids`, laid out along the sides.
void GivePins(QvParentWithNodesObject &block, int inputs, int outputs, Ids &ids) {
    block.SetNodeCount(QvParentWithNodesObject::Left, inputs);
    block.SetNodeCount(QvParentWithNodesObject::Right, outputs);
    block.RectifyNodes();
    for (int side : {QvParentWithNodesObject::Left, QvParentWithNodesObject::Right})
        for (const auto &node : block.GetNodes(side))
            node->SetNodeId(ids.Next());
    block.PlaceNodes();
}

// An algorithm's block, tall enough for its pins (12 pixels each) below its name.
QvAlgorithmObject *AddAlgorithm(QvView &view, uint32_t algId, const char *algorithm, const std::string &name,
                                int32_t x, int32_t y, int inputs, int outputs, Ids &ids,
                                QvColor color = kSignalTint, int32_t w = 72) {
    const int32_t h = std::max(48, 24 + 12 * std::max(inputs, outputs));
    QvAlgorithmObject *alg = AddNamedBlock<QvAlgorithmObject>(view, name, color, x, y, w, h);
    alg->SetAlgId(algId);
    alg->SetAlgorithmString(algorithm);
    GivePins(*alg, inputs, outputs, ids);
    return alg;
}

uint32_t Pin(const QvParentWithNodesObject &block, int side, int index) {
    return block.GetNodes(side)[index]->GetNodeId();
}

void Wire(QvView &view, uint32_t from, uint32_t to) { view.AppendObject(std::make_unique<QvWireObject>(from, to)); }

// Output i of `from` to input i of `to`, for every pair.
void WireThrough(QvView &view, const QvParentWithNodesObject &from, const QvParentWithNodesObject &to) {
    size_t n = std::min(from.GetNodes(QvParentWithNodesObject::Right).size(),
                        to.GetNodes(QvParentWithNodesObject::Left).size());
    for (size_t i = 0; i < n; ++i)
        Wire(view, Pin(from, QvParentWithNodesObject::Right, static_cast<int>(i)),
             Pin(to, QvParentWithNodesObject::Left, static_cast<int>(i)));
}

void AddLabel(QvView &view, const std::string &text, int32_t x, int32_t y, int16_t font = 0) {
    auto label = std::make_unique<QvInertObject>();
    label->SetFlags(QvPrettyObject::FlagText);
    label->SetLabel(text);
    label->SetFont(font);
    label->SetPosition(x, y);
    label->SetSize(static_cast<int32_t>(text.size()) * 8 + 8, 16);
    view.AppendObject(std::move(label));
}

// The faces of the styles the samples use, as the console's pictures draw them (the generator
// may run where the pictures are not found, so the style table's faces are not asked).
QvSize FaceOf(const std::string &style) {
    static const std::pair<const char *, QvSize> faces[] = {
        {"fader - normal", {24, 128}},  {"knob - normal", {40, 40}},   {"knob - tiny", {20, 20}},
        {"meter - level(tri-color)", {12, 180}}, {"text box - 6 char", {36, 15}}, {"button - normal", {40, 24}},
        {"led - normal", {12, 12}},
    };
    for (const auto &[name, size] : faces)
        if (style == name)
            return size;
    return {16, 16};
}

// Meters and LEDs move several times a second: they repaint at once, as Auto UpRev Meters
// would leave them, not each through a whole paint of the window.
constexpr uint16_t kIndicator = QvControlObject::OptFastUpdate;

// A control of the named style bound to parameter `number` of an algorithm, at its face's size
// (the size it shows at).
QvControlObject *AddControl(QvView &view, const char *style, uint32_t algId, uint32_t number, uint16_t options,
                            int32_t x, int32_t y, QvColor color = kControlColor) {
    auto control = std::make_unique<QvControlObject>();
    control->SetFlags(QvPrettyObject::FlagStyle);
    control->SetStyle(GetStyleById(GetStyleIdByName(style)));
    control->SetColor(color);
    control->algId = algId;
    control->controlNumber = number;
    control->options = options;
    control->SetPosition(x, y);
    const QvSize face = FaceOf(style);
    control->SetSize(face.cx, face.cy);
    QvControlObject *raw = control.get();
    view.AppendObject(std::move(control));
    return raw;
}

// A typeable value box that shows the whole of the longest text its parameter reports
// ("-40.0dB", "1.00kHz"): the control's own text in an inset box, where the six-character text
// box style would cut the unit off the longer values and keep it on the shorter ones.
constexpr QvColor kValueBoxColor = 0x02FFFFFF;  // white, the text in its contrast: black
QvControlObject *AddValueBox(QvView &view, uint32_t algId, uint32_t number, int32_t x, int32_t y) {
    QvControlObject *box = AddControl(view, "text box - 6 char", algId, number, QvControlObject::OptTypeable, x, y,
                                      kValueBoxColor);
    box->SetFlags(QvPrettyObject::FlagText | QvPrettyObject::FlagBlock | QvPrettyObject::FlagFixedSize);
    box->SetBlockLook(1);
    box->SetTextColor(QvPrettyObject::TextContrast);
    box->SetFixedSize(48, 19);
    box->SetSize(48, 19);
    return box;
}

// What the engine reports for its parameters when it has just made them, so that the controls
// show it and the compile's Set Values restores it rather than blanking it.
struct Shown {
    int16_t value;
    const char *text;
};
constexpr Shown kUnityGain{27306, "0.0dB"};  // a fader or trim: 0 dB on -60..+12 dB
constexpr Shown kFlatBand{16384, "0.0dB"};   // an EQ band: the middle of -15..+15 dB
constexpr Shown kOneKilohertz{18556, "1.00kHz"};
constexpr Shown kSwitchOff{0, "off"};

QvControlObject *Showing(QvControlObject *control, Shown shown) {
    control->value = shown.value;
    control->valueText = shown.text;
    return control;
}

// A label whose bounds are a region of the view (an annotation covers what lies inside it).
void AddRegion(QvView &view, const std::string &text, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    auto label = std::make_unique<QvInertObject>();
    label->SetFlags(QvPrettyObject::FlagText);
    label->SetLabel(text);
    label->SetPosition(left, top);
    label->SetSize(right - left, bottom - top);
    view.AppendObject(std::move(label));
}

// The internal node of a virtual set's inside view for the set's pin on `side`, channel pin
// `number` (from 1), at (x, y).
QvInternalNodeObject *AddInternalNode(QvView &view, int32_t side, int16_t number, int32_t x, int32_t y, Ids &ids) {
    std::unique_ptr<QvInternalNodeObject> node = InternalNodeForBlockSide(side);
    node->SetNodeId(ids.Next());
    node->SetChannel(number);
    MoveInfo at;
    at.mode = MoveInfo::Absolute;
    at.x = x;
    at.y = y;
    node->Move(at);
    QvInternalNodeObject *raw = node.get();
    view.AppendObject(std::move(node));
    return raw;
}

}  // namespace

QvObject *SampleParentHost::FindInternalSinkNode(QvView &view, int32_t channel, bool control) {
    for (const auto &o : view.Objects()) {
        int32_t number = 0;
        if (o->Query(QueryIsInternalNode) && o->Query(control ? QueryIsControlNode : QueryIsAudioNode) &&
            o->Query(QueryIsSinkNode) && o->QueryValue(QueryChannel, &number) && number == channel)
            return o.get();
    }
    return nullptr;
}

void SampleParentHost::Scramble(std::string &bytes) { bytes = QvPassword::Scramble(bytes); }

const std::vector<SampleView> &SampleViews() {
    static const std::vector<SampleView> views = {
        {"mixer.qvw", BuildMixerView},
        {"channels.qvw", BuildChannelsView},
        {"nested.qvw", BuildNestedView},
        {"devsheet.qvw", BuildDeviceSheetView},
    };
    return views;
}

namespace {

// One channel's controls under the blocks: fader with its value, meter, EQ knobs, mute and clip.
void AddMixerStrip(QvView &view, uint32_t ch, int32_t x, int32_t y, uint32_t eq, uint32_t mixer, uint32_t meter,
                   uint32_t clip) {
    const uint16_t drag = QvControlObject::OptGesture;
    AddLabel(view, ch == 0 ? "Left" : "Right", x, y, 1);
    Showing(AddControl(view, "fader - normal", mixer, 1 + ch, drag, x, y + 24), kUnityGain);
    Showing(AddValueBox(view, mixer, 1 + ch, x - 12, y + 156), kUnityGain);
    AddControl(view, "meter - level(tri-color)", meter, 1 + ch, kIndicator, x + 40, y + 24);
    const char *bands[3] = {"Low", "Mid", "High"};
    for (uint32_t band = 0; band < 3; ++band) {
        const int32_t by = y + 24 + static_cast<int32_t>(band) * 44;
        Showing(AddControl(view, "knob - normal", eq, 1 + ch * 3 + band, drag, x + 64, by), kFlatBand);
        AddLabel(view, bands[band], x + 108, by + 12);
    }
    // A mute held down: the press writes "on", the release "off". The button shows its own
    // name, pressed while held and while the engine says "on".
    QvControlObject *mute = AddControl(view, "button - normal", mixer, 3 + ch,
                                       QvControlObject::OptButton | QvControlObject::OptShowPressed |
                                           QvControlObject::OptLocalText | QvControlObject::OptStringMatch,
                                       x + 64, y + 160, kButtonColor);
    mute->SetLabel("Mute");
    mute->pressText = "on";
    mute->releaseText = "off";
    Showing(mute, kSwitchOff);
    AddControl(view, "led - normal", clip, 1 + ch, kIndicator, x + 112, y + 166, kLedColor);
}

}  // namespace

std::unique_ptr<QvView> BuildMixerView() {
    auto view = std::make_unique<QvView>();
    view->SetTitle("Mixer");
    view->SetWindowPosition(20, 20);
    view->SetWindowSize(640, 520);
    view->SetPositionMode(QvView::PositionRemembered);
    Ids ids;
    enum : uint32_t { kInput = 1, kEq = 2, kMixer = 3, kOutput = 4, kMeter = 5, kClip = 6 };
    // The signal runs left to right along one row; the mix also feeds the meters and the clip
    // indicators, stacked under the output so that no wire crosses a block.
    QvAlgorithmObject *input = AddAlgorithm(*view, kInput, "INPUT 2", "Input", 24, 40, 0, 2, ids);
    QvAlgorithmObject *eq = AddAlgorithm(*view, kEq, "EQ3BAND 2", "EQ", 144, 40, 2, 2, ids);
    QvAlgorithmObject *mixer = AddAlgorithm(*view, kMixer, "MIXER 2X2", "Mixer", 264, 40, 2, 2, ids);
    // The column is far enough right that the wires down to it pass beside the pins they leave.
    QvAlgorithmObject *output = AddAlgorithm(*view, kOutput, "OUTPUT 2", "Output", 488, 40, 2, 0, ids);
    QvAlgorithmObject *meter = AddAlgorithm(*view, kMeter, "METER 2", "Meter", 488, 104, 2, 0, ids, kMeterTint);
    QvAlgorithmObject *clip = AddAlgorithm(*view, kClip, "CLIP LED 2", "Clip", 488, 168, 2, 0, ids, kMeterTint);
    WireThrough(*view, *input, *eq);
    WireThrough(*view, *eq, *mixer);
    WireThrough(*view, *mixer, *output);
    WireThrough(*view, *mixer, *meter);
    WireThrough(*view, *mixer, *clip);
    AddLabel(*view, "Stereo mixer", 24, 8, 1);
    for (uint32_t ch = 0; ch < 2; ++ch)
        AddMixerStrip(*view, ch, 24 + static_cast<int32_t>(ch) * 200, 232, kEq, kMixer, kMeter, kClip);
    return view;
}

std::unique_ptr<QvView> BuildChannelsView() {
    auto view = std::make_unique<QvView>();
    view->SetTitle("Channels");
    view->SetWindowSize(560, 360);
    // One numbering for the view and the set's inside: the compile follows wires through both.
    Ids ids;
    enum : uint32_t { kInput = 1, kOutput = 2, kStrip = 3, kSet = 1 };
    QvAlgorithmObject *input = AddAlgorithm(*view, kInput, "INPUT 4", "Input", 24, 40, 0, 4, ids);
    auto *set = AddNamedBlock<QvVirtualSetParentObject>(*view, "4 x Strip", kParentTint, 168, 40, 96, 72);
    set->SetSetId(kSet);
    set->SetChannels(4);
    set->SetPerChannel(QvParentWithNodesObject::Left, 1);
    set->SetPerChannel(QvParentWithNodesObject::Right, 1);
    set->SetOpenFlags(QvParentObject::OpenDoubleClick);
    set->RectifyNodes();
    for (int side : {QvParentWithNodesObject::Left, QvParentWithNodesObject::Right})
        for (const auto &node : set->GetNodes(side))
            node->SetNodeId(ids.Next());
    set->PlaceNodes();
    QvAlgorithmObject *output = AddAlgorithm(*view, kOutput, "OUTPUT 4", "Output", 336, 40, 4, 0, ids);
    WireThrough(*view, *input, *set);
    WireThrough(*view, *set, *output);
    AddLabel(*view, "Four channels", 24, 8, 1);
    AddLabel(*view, "Double-click the set to open one channel's strip", 24, 128);

    // One channel's inside; every channel runs it with its own channel number. The signal comes
    // in at the set's input pin and leaves at its output pin.
    QvView *strip = set->GetChildView();
    strip->SetTitle("Channel strip");
    strip->SetWindowSize(360, 360);
    QvInternalNodeObject *in = AddInternalNode(*strip, QvNodeObject::SideLeft, 1, 24, 40, ids);
    QvAlgorithmObject *alg = AddAlgorithm(*strip, kStrip, "STRIP", "Strip", 96, 40, 1, 1, ids);
    QvInternalNodeObject *out = AddInternalNode(*strip, QvNodeObject::SideRight, 1, 232, 40, ids);
    Wire(*strip, in->GetNodeId(), Pin(*alg, QvParentWithNodesObject::Left, 0));
    Wire(*strip, Pin(*alg, QvParentWithNodesObject::Right, 0), out->GetNodeId());
    Showing(AddControl(*strip, "knob - normal", kStrip, 1, QvControlObject::OptGesture, 96, 112), kOneKilohertz);
    Showing(AddValueBox(*strip, kStrip, 1, 92, 156), kOneKilohertz);
    AddLabel(*strip, "Freq", 100, 176);
    Showing(AddControl(*strip, "fader - normal", kStrip, 2, QvControlObject::OptGesture, 152, 112), kUnityGain);
    Showing(AddValueBox(*strip, kStrip, 2, 140, 246), kUnityGain);
    AddControl(*strip, "meter - level(tri-color)", kStrip, 3, kIndicator, 192, 112);
    return view;
}

std::unique_ptr<QvView> BuildNestedView() {
    auto view = std::make_unique<QvView>();
    view->SetTitle("Nested");
    view->SetWindowSize(480, 280);
    AddLabel(*view, "Nested blocks", 24, 8, 1);
    auto *studio = AddNamedBlock<QvHierarchialParentObject>(*view, "Studio", kParentTint, 24, 40, 96, 64);
    studio->SetOpenFlags(QvParentObject::OpenDoubleClick);
    AddLabel(*view, "Double-click to open", 24, 112);
    auto *notes = AddNamedBlock<QvProgramObject>(*view, "Notes", kProgramTint, 192, 40, 96, 40);
    notes->SetCommandLine("notepad.exe");
    AddLabel(*view, "Double-click to run Notepad", 192, 88);

    QvView *inside = studio->GetChildView();
    inside->SetTitle("Studio");
    auto *locked = AddNamedBlock<QvHierarchialParentObject>(*inside, "Engineering", kParentTint, 24, 32, 120, 48);
    locked->SetOpenFlags(QvParentObject::OpenDoubleClick | QvParentObject::OpenPassword);
    locked->SetLockPassword(kSamplePassword);
    // A program every Windows and Wine desktop has.
    auto *version = AddNamedBlock<QvProgramObject>(*inside, "About Windows", kProgramTint, 168, 32, 128, 40);
    version->SetCommandLine("winver.exe");
    version->SetLaunchFlags(QvProgramObject::RunOnSingleClick);

    QvView *secret = locked->GetChildView();
    secret->SetTitle("Engineering");
    Ids ids;
    AddAlgorithm(*secret, 1, "TRIM", "Trim", 24, 32, 1, 1, ids);
    Showing(AddControl(*secret, "knob - tiny", 1, 1, QvControlObject::OptGesture, 24, 96), kUnityGain);
    return view;
}

std::unique_ptr<QvView> BuildDeviceSheetView() {
    auto view = std::make_unique<QvView>();
    view->SetTitle("Device Sheet");
    view->SetWindowSize(640, 320);
    Ids ids;
    AddLabel(*view, "DefaultLibrary=\"Standard\"", 8, 8);
    AddLabel(*view, "DefaultCategory=\"Mixer\"", 8, 24);
    AddLabel(*view, "DefaultRelease=\"v1\"", 8, 40);

    // Two objects that are one device, by the region around them.
    AddRegion(*view, "Device=\"Stereo Trim\"", 8, 64, 240, 200);
    AddAlgorithm(*view, 1, "TRIM 2", "", 24, 88, 2, 2, ids);
    Showing(AddControl(*view, "fader - normal", 1, 1, QvControlObject::OptGesture, 120, 68), kUnityGain);

    // A device named by its own text, in a category of its own and one release more.
    // Nested regions a caption's height apart, and blocks wide enough for their names.
    AddRegion(*view, "IncludeRelease=\"v2\"", 248, 48, 424, 208);
    AddRegion(*view, "Category=\"Meter\"", 256, 68, 416, 200);
    AddAlgorithm(*view, 2, "METER 2", "Level Meter", 280, 88, 2, 0, ids, kMeterTint, 104);

    // A device of another library, for one release only.
    AddRegion(*view, "Release=\"v3\"", 440, 48, 616, 208);
    AddRegion(*view, "Library=\"Deluxe\"", 448, 68, 608, 200);
    AddAlgorithm(*view, 3, "EQ3BAND 2", "EQ 3 Band", 472, 88, 2, 2, ids, kSignalTint, 104);

    // Notes that are no device.
    AddRegion(*view, "Exclude: notes", 8, 224, 616, 300);
    AddLabel(*view, "Sketch of a limiter", 24, 248);

    // Regions and blocks keep the size they are drawn at when the view is shown: a region cut
    // down to its text would cover nothing.
    for (const auto &object : view->Objects())
        if (auto *pretty = dynamic_cast<QvPrettyObject *>(object.get())) {
            pretty->SetFlags(pretty->GetFlags() | QvPrettyObject::FlagFixedSize);
            pretty->SetFixedSize(pretty->GetWidth(), pretty->GetHeight());
        }
    return view;
}

void StartSampleObjectClasses() {
    static SampleParentHost host;
    SetParentHost(&host);
    CreateBitmapCache();
    InitFonts();
    RegisterObjectTypes();
    InitStyleTable();
}

void StopSampleObjectClasses() {
    TermStyleTable();
    UnregisterObjectTypes();
    ReleaseFonts();
    DeleteBitmapCache();
    SetParentHost(nullptr);
}

void StartSampleClasses() {
    static NullViewShell shell;
    SetViewShell(&shell);
    QvView::InitClass();
    StartSampleObjectClasses();
}

void StopSampleClasses() {
    StopSampleObjectClasses();
    QvView::TermClass();
    SetViewShell(nullptr);
}

bool WriteSampleViews(const std::string &directory) {
    bool ok = true;
    for (const SampleView &sample : SampleViews()) {
        std::unique_ptr<QvView> view = sample.build();
        ok = SaveViewFile(directory + sample.fileName, view.get()) && ok;
    }
    return ok;
}
