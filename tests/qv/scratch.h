// A scratch directory for tests that touch files, removed with everything in it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

class ScratchFolder {
public:
    // The same name always gives the same directory, so tests that may run at the same time need
    // different names. Leftovers of a run that ended early are cleared first, and the folder
    // starts empty.
    explicit ScratchFolder(const std::string &name) {
        root_ = std::filesystem::temp_directory_path() / ("qvtest_" + name);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        std::filesystem::create_directories(root_);
    }
    // Owner rights are given back before the removal, because a file made read-only by a test
    // cannot be deleted on some platforms.
    ~ScratchFolder() {
        std::error_code ec;
        for (auto &e : std::filesystem::recursive_directory_iterator(root_, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }
    // Only joins the name to the root; nothing is created or looked up.
    std::string Path(const std::string &name) const { return (root_ / name).string(); }
    // The directory with its trailing separator.
    std::string Dir() const { return (root_ / "").string(); }
    const std::filesystem::path &root() const { return root_; }

private:
    std::filesystem::path root_;
};

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<uint8_t> ReadBytes(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A file's bytes as text; empty when it cannot be read.
inline std::string ReadText(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// How often `what` occurs in `text`, overlaps counted.
inline size_t CountOf(const std::string &text, const std::string &what) {
    size_t n = 0;
    // Searching on from one past each hit is what counts overlaps: "aa" occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Replaces earlier contents, and the stream closes on return, so the bytes can be read back at
// once. The folder must already exist.
inline void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Turning it off grants write permission to owner, group and others alike, whatever the file had
// before.
inline void SetReadOnly(const std::string &path, bool on) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                           std::filesystem::perms::others_write,
                                 on ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add);
}
