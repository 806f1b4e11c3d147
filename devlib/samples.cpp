/*
 * Writes a small device library to disk from a fixed table. For each entry WriteSampleLibrary
 * shortens the long names into disk names, makes the directories, builds a view of a block with a
 * line of text, and saves it together with the long names. It stops at the first file that cannot
 * be saved.
 */
#include "devlib/samples.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "document/objprety.h"
#include "document/qvwfile.h"
#include "document/view.h"

const std::vector<SampleDevice> &SampleDevices() {
    // Only the full triple of names is unique: "Graphic EQ 31" is in both Standard and Deluxe. A
    // second row with the same triple would write to the same file.
    static const std::vector<SampleDevice> devices = {
        {{"Standard", "Mixer", "Mixer 4x2"}, "4 inputs, 2 outputs"},
        {{"Standard", "Mixer", "Mixer 8x2"}, "8 inputs, 2 outputs"},
        {{"Standard", "Equalizer", "Graphic EQ 31"}, "31 bands, 1/3 octave"},
        {{"Standard", "Equalizer", "Parametric EQ 4"}, "4 bands"},
        {{"Standard", "Dynamics", "Compressor"}, "threshold, ratio, attack, release"},
        {{"Standard", "Dynamics", "Limiter"}, "threshold, release"},
        {{"Standard", "Delay Line", "Delay 100"}, "up to 100 ms"},
        {{"Deluxe", "Equalizer", "Graphic EQ 31"}, "31 bands, 1/3 octave, stereo"},
        {{"Deluxe", "Equalizer", "Graphic EQ 15"}, "15 bands, 2/3 octave"},
        {{"Deluxe", "Dynamics", "Gate"}, "threshold, hold, release"},
        {{"User Defined", "Mixer", "Mixer 4x2"}, "4 inputs, 2 outputs, with mutes"},
        {{"User Defined", "Router", "Matrix 8x8"}, "8 by 8 crosspoints"},
    };
    return devices;
}

namespace {

std::unique_ptr<QvView> MakeDeviceView(const SampleDevice &d) {
    auto view = std::make_unique<QvView>();
    auto block = std::make_unique<QvInertObject>();
    block->SetFlags(QvPrettyObject::FlagBlock | QvPrettyObject::FlagText);
    block->SetBlockLook(1);
    block->SetLabel(d.names.device);
    block->SetPosition(0, 0);
    block->SetSize(120, 60);
    view->AppendObject(std::move(block));
    auto label = std::make_unique<QvInertObject>();
    label->SetFlags(QvPrettyObject::FlagText);
    label->SetLabel(d.summary);
    label->SetFont(1);
    // The block ends at 60, so the text at 66 leaves a gap of 6 and ends at 82.
    label->SetPosition(0, 66);
    label->SetSize(120, 16);
    view->AppendObject(std::move(label));
    return view;
}

}  // namespace

bool WriteSampleLibrary(const std::string &root, std::string *failedFile) {
    for (const SampleDevice &d : SampleDevices()) {
        QvdevicePath disk = ShortenDevicePath(d.names);
        std::filesystem::path dir = std::filesystem::path(root) / disk.library / disk.category;
        std::error_code ec;
        // Directories that already exist are no error here. This form does not throw, and ec is
        // not read: the save below decides success.
        std::filesystem::create_directories(dir, ec);
        std::string file = (dir / disk.device).string();
        std::unique_ptr<QvView> view = MakeDeviceView(d);
        if (!SaveViewFileWithInfo(file, view.get(), d.names.device, d.names.category, d.names.library)) {
            if (failedFile)
                *failedFile = file;
            // Files written before the failing one stay on disk.
            return false;
        }
    }
    return true;
}
