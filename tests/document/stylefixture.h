// The console's own pictures served to the bitmap cache from memory, over the memory image back
// end, with the fonts defined: what the style and control tests paint with.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "document/style.h"
#include "foundation/bitmap.h"
#include "foundation/fonts.h"
#include "foundation/settings.h"
#include "resources/artgen/artwork.h"
#include "ui/gfx/image.h"
#include "ui/gfx/recdc.h"

struct ArtworkFiles {
    static constexpr const char *kWorkDir = "C:\\WORK\\";

    void Install() {
        for (ArtFile &f : BuildArtwork())
            files[UpperPath(f.name)] = f.bytes;
        auto &env = GetBitmapEnvironment();
        env.readFile = [this](const std::string &path, std::vector<uint8_t> *bytes) {
            auto it = files.find(UpperPath(FileNamePart(path)));
            if (it == files.end())
                return false;
            *bytes = it->second;
            return true;
        };
        env.currentDirectory = [] { return std::string(kWorkDir); };
        CreateBitmapCache(&maker);
        InitFonts();
    }
    void Remove() {
        TermStyleTable();
        ReleaseFonts();
        DeleteBitmapCache();
        ResetBitmapEnvironment();
    }

    // The picture file a recorded image operation drew, recoloured or not; "" when none.
    std::string PictureOf(const QvDrawOp &op) const {
        for (const auto &f : files) {
            for (const std::string &dir : {GetBitmapPath(), std::string(kWorkDir)}) {
                const QvBitMap *b = GetBitmapCache()->Lookup(JoinBitmapPath(dir, f.first));
                if (!b)
                    continue;
                bool same = b->image.get() == op.image;
                for (const QvBitMap::Slot &s : b->slots)
                    same = same || (s.image && s.image.get() == op.image);
                if (same) {
                    std::string name = f.first;
                    for (char &c : name)
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    return name;
                }
            }
        }
        return "";
    }
    // What a recording shows, one word per operation: a picture's file name, "text:<text>",
    // or the operation's kind.
    std::string Drawn(const QvRecordingDC &dc) const {
        std::string s;
        for (const QvDrawOp &op : dc.ops) {
            std::string w;
            if (op.kind == QvDrawOp::DrawImage)
                w = PictureOf(op);
            else if (op.kind == QvDrawOp::DrawTextIn)
                w = "text:" + op.text;
            else
                w = op.kind == QvDrawOp::Rectangle ? "rect" : op.kind == QvDrawOp::Polyline ? "line" : "other";
            s += (s.empty() ? "" : " ") + w;
        }
        return s;
    }

    QvMemImageMaker maker;
    std::map<std::string, std::vector<uint8_t>> files;
};

class ArtworkTest : public ::testing::Test, protected ArtworkFiles {
protected:
    void SetUp() override { Install(); }
    void TearDown() override { Remove(); }
};
