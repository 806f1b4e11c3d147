/*
 * Builds a small device library out of the sample views. For each row of the table the named view
 * is built, the block with the wanted algorithm is found, and that block is cloned with its
 * controls into a new view. The result is saved under shortened directory and file names, while
 * the long names go into the file. The first failure ends the run.
 */
#include "devlib/devgen/sampledevices.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "document/objalg.h"
#include "document/objctrl.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "samples/sampleviews.h"

const std::vector<SampleDevice> &SampleDevices() {
    // Built on the first call and kept, so the returned reference stays valid. "Mixer 2x2" is
    // listed under two libraries with the same category and name, which the Device menu joins into
    // one device with a choice of library.
    static const std::vector<SampleDevice> devices = {
        {{"Standard", "Input/Output", "Input 2"}, "mixer.qvw", "INPUT 2"},
        {{"Standard", "Input/Output", "Output 2"}, "mixer.qvw", "OUTPUT 2"},
        {{"Standard", "Equalizer", "EQ 3 Band"}, "mixer.qvw", "EQ3BAND 2"},
        {{"Standard", "Mixer", "Mixer 2x2"}, "mixer.qvw", "MIXER 2X2"},
        {{"User Defined", "Mixer", "Mixer 2x2"}, "mixer.qvw", "MIXER 2X2"},
        {{"Deluxe", "Input/Output", "Input 4"}, "channels.qvw", "INPUT 4"},
        {{"Deluxe", "Input/Output", "Output 4"}, "channels.qvw", "OUTPUT 4"},
        {{"Deluxe", "Level", "Channel Strip"}, "channels.qvw", "STRIP"},
        {{"Deluxe", "Level", "Trim"}, "nested.qvw", "TRIM"},
    };
    return devices;
}

namespace {

// The view, at any depth of blocks, that holds the algorithm.
QvView *FindAlgorithmView(QvView &view, const std::string &algorithm, const QvAlgorithmObject **found) {
    // Searches depth first and returns the view that directly holds the match, not the outermost
    // one. `found` is written only on success.
    for (const auto &object : view.Objects()) {
        if (auto *alg = dynamic_cast<const QvAlgorithmObject *>(object.get())) {
            if (alg->GetAlgorithmString() == algorithm) {
                *found = alg;
                return &view;
            }
        }
        if (auto *parent = dynamic_cast<const QvParentObject *>(object.get()))
            if (QvView *inside = parent->GetChildView())
                if (QvView *v = FindAlgorithmView(*inside, algorithm, found))
                    return v;
    }
    return nullptr;
}

// Clones of the algorithm's block and of the controls bound to it in its view.
std::unique_ptr<QvView> MakeDevice(const SampleDevice &d) {
    // Owns all the objects that `alg` and `holder` point into, so it has to live until the clones
    // are made.
    std::unique_ptr<QvView> sample;
    for (const SampleView &s : SampleViews())
        if (std::strcmp(s.fileName, d.view) == 0)
            sample = s.build();
    if (!sample)
        return nullptr;
    const QvAlgorithmObject *alg = nullptr;
    QvView *holder = FindAlgorithmView(*sample, d.algorithm, &alg);
    if (!holder)
        return nullptr;
    auto device = std::make_unique<QvView>();
    device->SetTitle(d.names.device);
    for (const auto &object : holder->Objects()) {
        auto *control = dynamic_cast<const QvControlObject *>(object.get());
        // The block is matched by address, so a second block with the same algorithm string is not
        // taken along; controls are matched by the algorithm id they are bound to.
        if (object.get() == alg || (control && control->algId == alg->GetAlgId()))
            device->AppendObject(object->Clone());
    }
    return device;
}

}  // namespace

bool WriteSampleLibrary(const std::string &root, std::string *failed) {
    for (const SampleDevice &d : SampleDevices()) {
        std::unique_ptr<QvView> device = MakeDevice(d);
        if (!device) {
            // `failed` may be null when the caller does not want the name.
            if (failed)
                *failed = d.algorithm;
            return false;
        }
        QvdevicePath disk = ShortenDevicePath(d.names);
        std::filesystem::path dir = std::filesystem::path(root) / disk.library / disk.category;
        std::error_code ec;
        // An existing directory is no error, so devices can share a category. This overload
        // reports through `ec` instead of throwing; `ec` is not read, and the save below decides
        // the outcome.
        std::filesystem::create_directories(dir, ec);
        std::string file = (dir / disk.device).string();
        if (!SaveViewFileWithInfo(file, device.get(), d.names.device, d.names.category, d.names.library)) {
            if (failed)
                *failed = file;
            return false;
        }
    }
    return true;
}
