/*
 * Builds a large view by repeating the mixer sample, and reads whole files into memory. Each pass
 * clones the sample into a scratch view, shifts and renumbers it there, then clones the result
 * into the growing view.
 */
#include "bench/benchview.h"

#include <cstdio>

#include "document/contable.h"
#include "document/view.h"
#include "samples/sampleviews.h"

std::unique_ptr<QvView> GenerateBenchView(int count) {
    std::unique_ptr<QvView> mixer = BuildMixerView();
    auto view = std::make_unique<QvView>();
    view->SetTitle("benchmark");
    uint32_t counters[IdKindCount] = {};
    for (int copy = 0; static_cast<int>(view->Objects().size()) < count; ++copy) {
        // Each copy gets ids of its own, as a paste gives them: copies sharing node ids would
        // join every copy's wires to every copy's nodes.
        QvView scratch;
        MoveInfo offset;
        // Eight copies to a row: copy 10 gets x 1000 and y 400.
        offset.x = (copy % 8) * 500;
        offset.y = (copy / 8) * 400;
        for (const auto &object : mixer->Objects()) {
            std::unique_ptr<QvObject> clone = object->Clone();
            clone->Move(offset);
            scratch.AppendObject(std::move(clone));
        }
        QvRegTable table;
        scratch.RegisterIds(table);
        // The counters outlive the pass, so each copy's numbering continues from what the copy
        // before it returned.
        for (int kind = 0; kind < IdKindCount; ++kind)
            counters[kind] = table.RenumberOwned(kind, counters[kind]);
        for (const auto &object : scratch.Objects()) {
            // The last copy may be cut short to stop at exactly `count`.
            if (static_cast<int>(view->Objects().size()) >= count)
                break;
            view->AppendObject(object->Clone());
        }
    }
    return view;
}

std::vector<char> ReadFileBytes(const std::string &path) {
    std::vector<char> bytes;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        bytes.resize(static_cast<size_t>(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        // A short read discards everything, so callers get no partial file.
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
            bytes.clear();
        std::fclose(f);
    }
    return bytes;
}
