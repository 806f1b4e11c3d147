#include "samples/sampleviews.h"

#include "document/nullshell.h"
#include "document/objalg.h"
#include "document/objctrl.h"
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

QvAlgorithmObject *AddAlgorithm(QvView &view, uint32_t algId, const char *algorithm, int32_t x, int32_t y,
                                int inputs, int outputs, Ids &ids) {
    QvAlgorithmObject *alg = AddBlock<QvAlgorithmObject>(view, x, y, 72, 24 + 12 * std::max(inputs, outputs));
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

// A control of the named style bound to parameter `number` of an algorithm.
QvControlObject *AddControl(QvView &view, const char *style, uint32_t algId, uint32_t number, uint16_t options,
                            int32_t x, int32_t y, int32_t w, int32_t h) {
    auto control = std::make_unique<QvControlObject>();
    control->SetFlags(QvPrettyObject::FlagStyle);
    control->SetStyle(GetStyleById(GetStyleIdByName(style)));
    control->algId = algId;
    control->controlNumber = number;
    control->options = options;
    control->SetPosition(x, y);
    control->SetSize(w, h);
    QvControlObject *raw = control.get();
    view.AppendObject(std::move(control));
    return raw;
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

}  // namespace

const std::vector<SampleView> &SampleViews() {
    static const std::vector<SampleView> views = {
        {"mixer.qvw", BuildMixerView},
        {"channels.qvw", BuildChannelsView},
        {"nested.qvw", BuildNestedView},
        {"devsheet.qvw", BuildDeviceSheetView},
    };
    return views;
}

std::unique_ptr<QvView> BuildMixerView() {
    auto view = std::make_unique<QvView>();
    view->SetTitle("Mixer");
    view->SetWindowPosition(20, 20);
    view->SetWindowSize(640, 480);
    view->SetPositionMode(QvView::PositionRemembered);
    Ids ids;
    enum : uint32_t { kInput = 1, kEq = 2, kMixer = 3, kOutput = 4, kMeter = 5, kClip = 6 };
    QvAlgorithmObject *input = AddAlgorithm(*view, kInput, "INPUT 2", 24, 48, 0, 2, ids);
    QvAlgorithmObject *eq = AddAlgorithm(*view, kEq, "EQ3BAND 2", 144, 48, 2, 2, ids);
    QvAlgorithmObject *mixer = AddAlgorithm(*view, kMixer, "MIXER 2X2", 264, 48, 2, 2, ids);
    QvAlgorithmObject *output = AddAlgorithm(*view, kOutput, "OUTPUT 2", 384, 48, 2, 0, ids);
    // The mix also feeds the level meters and the clip indicators, whose values the engine moves.
    QvAlgorithmObject *meter = AddAlgorithm(*view, kMeter, "METER 2", 504, 48, 2, 0, ids);
    QvAlgorithmObject *clip = AddAlgorithm(*view, kClip, "CLIP LED 2", 504, 120, 2, 0, ids);
    WireThrough(*view, *input, *eq);
    WireThrough(*view, *eq, *mixer);
    WireThrough(*view, *mixer, *output);
    WireThrough(*view, *mixer, *meter);
    WireThrough(*view, *mixer, *clip);
    AddLabel(*view, "Mixer", 24, 8, 1);
    for (const auto &[text, x] : {std::pair<const char *, int32_t>{"Input", 24}, {"EQ", 144}, {"Mix", 264},
                                  {"Output", 384}, {"Meter", 504}})
        AddLabel(*view, text, x, 96);

    const uint16_t drag = QvControlObject::OptGesture;
    for (uint32_t ch = 0; ch < 2; ++ch) {
        int32_t x = 24 + static_cast<int32_t>(ch) * 120;
        AddLabel(*view, ch == 0 ? "Left" : "Right", x, 128);
        for (uint32_t band = 0; band < 3; ++band)
            AddControl(*view, "knob - normal", kEq, 1 + ch * 3 + band, drag, x + static_cast<int32_t>(band) * 32,
                       152, 28, 28);
        AddControl(*view, "fader - normal", kMixer, 1 + ch, drag, x, 200, 24, 120);
        AddControl(*view, "meter - peak", kMeter, 1 + ch, 0, x + 32, 200, 12, 120);
        AddControl(*view, "text box - 6 char", kMixer, 1 + ch, QvControlObject::OptTypeable, x, 328, 56, 16);
        QvControlObject *mute = AddControl(*view, "button - normal", kMixer, 3 + ch,
                                           drag | QvControlObject::OptShowPressed, x + 56, 200, 32, 20);
        mute->SetLabel("Mute");
        AddControl(*view, "led - normal", kClip, 1 + ch, 0, x + 64, 232, 12, 12);
    }
    return view;
}

std::unique_ptr<QvView> BuildChannelsView() {
    auto view = std::make_unique<QvView>();
    view->SetTitle("Channels");
    Ids ids;
    enum : uint32_t { kInput = 1, kOutput = 2, kStrip = 3, kSet = 1 };
    QvAlgorithmObject *input = AddAlgorithm(*view, kInput, "INPUT 4", 24, 48, 0, 4, ids);
    QvVirtualSetParentObject *set = AddBlock<QvVirtualSetParentObject>(*view, 168, 48, 96, 72);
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
    QvAlgorithmObject *output = AddAlgorithm(*view, kOutput, "OUTPUT 4", 336, 48, 4, 0, ids);
    WireThrough(*view, *input, *set);
    WireThrough(*view, *set, *output);
    AddLabel(*view, "Four channels", 24, 8, 1);
    AddLabel(*view, "Channel strip", 168, 128);

    // One channel's inside; every channel runs it with its own channel number.
    QvView *strip = set->GetChildView();
    strip->SetTitle("Channel strip");
    Ids inner;
    AddAlgorithm(*strip, kStrip, "STRIP", 96, 48, 1, 1, inner);
    AddControl(*strip, "knob - normal", kStrip, 1, QvControlObject::OptGesture, 96, 120, 28, 28);
    AddControl(*strip, "fader - normal", kStrip, 2, QvControlObject::OptGesture, 136, 120, 24, 120);
    AddControl(*strip, "meter - level", kStrip, 3, 0, 168, 120, 12, 120);
    AddLabel(*strip, "Gain", 96, 152);
    return view;
}

std::unique_ptr<QvView> BuildNestedView() {
    auto view = std::make_unique<QvView>();
    view->SetTitle("Nested");
    AddLabel(*view, "Studio", 24, 8, 1);
    QvHierarchialParentObject *studio = AddBlock<QvHierarchialParentObject>(*view, 24, 40, 96, 64);
    studio->SetOpenFlags(QvParentObject::OpenDoubleClick);
    QvProgramObject *notes = AddBlock<QvProgramObject>(*view, 160, 40, 48, 32);
    notes->SetCommandLine("notepad.exe");
    AddLabel(*view, "Notes", 160, 80);

    QvView *inside = studio->GetChildView();
    inside->SetTitle("Studio");
    AddLabel(*inside, "Engineering", 24, 8);
    QvHierarchialParentObject *locked = AddBlock<QvHierarchialParentObject>(*inside, 24, 32, 80, 48);
    locked->SetOpenFlags(QvParentObject::OpenDoubleClick | QvParentObject::OpenPassword);
    locked->SetLockPassword(kSamplePassword);
    QvProgramObject *calc = AddBlock<QvProgramObject>(*inside, 136, 32, 48, 32);
    calc->SetCommandLine("calc.exe");
    calc->SetLaunchFlags(QvProgramObject::RunOnSingleClick);

    QvView *secret = locked->GetChildView();
    secret->SetTitle("Engineering");
    Ids ids;
    QvAlgorithmObject *trim = AddAlgorithm(*secret, 1, "TRIM", 24, 32, 1, 1, ids);
    AddControl(*secret, "knob - tiny", 1, 1, QvControlObject::OptGesture, 24, 96, 16, 16);
    (void)trim;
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
    AddAlgorithm(*view, 1, "TRIM 2", 24, 88, 2, 2, ids);
    AddControl(*view, "fader - normal", 1, 1, QvControlObject::OptGesture, 120, 88, 24, 100);

    // A device named by its own text, in a category of its own and one release more.
    AddRegion(*view, "IncludeRelease=\"v2\"", 248, 56, 424, 208);
    AddRegion(*view, "Category=\"Meter\"", 256, 64, 416, 200);
    AddAlgorithm(*view, 2, "METER 2", 280, 88, 2, 0, ids)->SetLabel("Level Meter");

    // A device of another library, for one release only.
    AddRegion(*view, "Release=\"v3\"", 440, 56, 616, 208);
    AddRegion(*view, "Library=\"Deluxe\"", 448, 64, 608, 200);
    AddAlgorithm(*view, 3, "EQ3BAND 2", 472, 88, 2, 2, ids)->SetLabel("EQ 3 Band");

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
