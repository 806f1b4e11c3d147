#include "samples/cinemafiles.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "document/contable.h"
#include "document/objctrl.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "qv/zipkit.h"
#include "samples/sampleviews.h"

namespace {

using Values = std::map<uint32_t, int16_t>;

// Controls that set a value; meters and LEDs only show the engine's.
void CollectValue(QvObject *object, void *arg) {
    auto *control = dynamic_cast<QvControlObject *>(object);
    if (!control || !(control->options & (QvControlObject::OptGesture | QvControlObject::OptTypeable)))
        return;
    static_cast<Values *>(arg)->emplace(control->GetId(IdParameter), control->GetValue());
}

bool WriteText(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

std::string FactoryPresetText() {
    std::unique_ptr<QvView> view = BuildMixerView();
    Values values;
    view->ForEachObjectDeep(CollectValue, &values);
    std::string text = "QVDPU-PRESET 1\n";
    for (const auto &[id, value] : values) {
        char line[48];
        std::snprintf(line, sizeof line, "%08x %d %d\n", static_cast<unsigned>(id), value, value);
        text += line;
    }
    return text;
}

std::string FactoryScheduleText() { return "QVDPU-SCHEDULE 1\n"; }

bool WriteCinemaSystemFiles(const std::string &directory, const std::string &name) {
    std::unique_ptr<QvView> view = BuildMixerView();
    if (!SaveViewFile(directory + name + ".cfg", view.get()))
        return false;
    // The work files are packed from files of their own names beside the configuration, as
    // the server leaves them, and removed again: a connect unpacks them from the archive.
    const std::string preset = directory + name + ".00p", schedule = directory + name + ".00s";
    std::vector<ZipSource> files(2);
    files[0].path = schedule;
    files[0].name = name + ".00s";
    files[1].path = preset;
    files[1].name = name + ".00p";
    bool ok = WriteText(schedule, FactoryScheduleText()) && WriteText(preset, FactoryPresetText()) &&
              CreateZipArchive(directory + name + ".def", files) == ZipStatus::Ok;
    std::remove(preset.c_str());
    std::remove(schedule.c_str());
    return ok;
}
