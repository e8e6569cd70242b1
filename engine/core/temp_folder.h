#pragma once
// A folder for one run's files (a scratch data folder, a copy of a save store, a test's files),
// removed with everything in it when the object goes.
#include <filesystem>
#include <string>

namespace sk {

class TempFolder {
public:
    // A new folder under the system's temporary folder, named PREFIX-XXXXXX; path() is empty when
    // none could be made.
    explicit TempFolder(const std::string& prefix = "skyknock");
    ~TempFolder();
    TempFolder(TempFolder&& other) noexcept;
    TempFolder& operator=(TempFolder&& other) noexcept;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    void remove();
    std::filesystem::path path_;
};

}  // namespace sk
