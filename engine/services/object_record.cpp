/*
 * Turns a named set of booleans into a small binary record and back, and writes bytes to disk so
 * that a reader sees the old file or the new one. A record is a header, a library, one object with
 * its members and an end mark. EncodeBoolObjectRecord writes exactly that order, while decode
 * walks the bytes through Reader and stops at the first thing out of place. Reader keeps the
 * reason, which DecodeBoolObjectRecord passes on.
 */
#include "engine/services/object_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "engine/core/storage_sync.h"

namespace sk {

namespace {

// The byte that opens each record; decode chooses its branch by it.
enum : uint8_t {
    kSerializedStreamHeader = 0x00,
    kClassWithMembersAndTypes = 0x05,
    kMessageEnd = 0x0B,
    kBinaryLibrary = 0x0C,
};
enum : uint8_t { kBinaryTypePrimitive = 0x00 };
enum : uint8_t { kPrimitiveBoolean = 0x01 };

// The encoder's own choice of ids. The decoder accepts others, as long as the object matches the
// header's root and names a library already read.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
// Names in a real record are short; anything longer is damage, not data.
constexpr uint32_t kMaxNameBytes = 1024;
constexpr int32_t kMaxMembers = 64;
constexpr int kMaxLibraries = 16;

// Lowest byte first: 258 becomes 02 01 00 00, and -1 four times FF. Reader::int32 is the inverse.
void putInt32(std::vector<uint8_t>& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// The length goes first, seven bits per byte from the low end, with the high bit set while more
// follow: 300 becomes AC 02. The do-while makes an empty string write its single 0 byte.
void putString(std::vector<uint8_t>& out, const std::string& s) {
    auto n = static_cast<uint32_t>(s.size());
    do {
        uint8_t b = n & 0x7F;
        n >>= 7;
        if (n) b |= 0x80;
        out.push_back(b);
    } while (n);
    out.insert(out.end(), s.begin(), s.end());
}

// A cursor over bytes it does not own. Each read checks what remains before it moves, so pos_
// stays within the span and remaining() cannot wrap. After a false the output is not to be used.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t offset() const { return pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    bool byte(uint8_t& out) {
        if (remaining() < 1) return fail("the file ends early");
        out = bytes_[pos_++];
        return true;
    }
    bool int32(int32_t& out) {
        if (remaining() < 4) return fail("the file ends early");
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        out = static_cast<int32_t>(u);
        return true;
    }
    bool string(std::string& out) {
        uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            // Five length bytes at most (shifts 0 to 28), so a run of set high bits cannot push
            // the shift past 32 bits. AC 02 reads as 44 + (2 << 7) = 300.
            if (shift > 28) return fail("a text length is not a valid length");
            uint8_t b = 0;
            if (!byte(b)) return false;
            n |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        // Both checks come before the copy, so a damaged length neither allocates much nor reads
        // past the end.
        if (n > kMaxNameBytes) return fail("a text of " + std::to_string(n) + " bytes is longer than any name");
        if (n > remaining()) return fail("a text length runs past the end of the file");
        out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    bool fail(std::string why) {
        // The first reason wins. The position is where reading had got to: a wrong first byte is
        // reported at byte 1, as it has been consumed.
        if (why_.empty()) why_ = std::move(why) + " (at byte " + std::to_string(pos_) + ")";
        return false;
    }
    const std::string& why() const { return why_; }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    std::string why_;
};

// Fills out as it reads, so after a false it may be half filled; DecodeBoolObjectRecord then
// throws it away. Each round of the loop consumes at least the type byte or returns, so it ends on
// any input.
bool decode(Reader& r, BoolObjectRecord& out) {
    uint8_t type = 0;
    if (!r.byte(type)) return false;
    if (type != kSerializedStreamHeader) return r.fail("the file does not start with a record header");
    int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!r.int32(rootId) || !r.int32(headerId) || !r.int32(major) || !r.int32(minor)) return false;
    if (major != 1 || minor != 0)
        return r.fail("record format version " + std::to_string(major) + "." + std::to_string(minor) + " is unknown");

    std::set<int32_t> libraries;
    bool haveClass = false;
    for (;;) {
        if (!r.byte(type)) return false;
        if (type == kBinaryLibrary) {
            // Libraries have to come first, because the object's library id is looked up among
            // those already read.
            if (haveClass) return r.fail("a library record follows the object");
            if (static_cast<int>(libraries.size()) >= kMaxLibraries) return r.fail("too many library records");
            int32_t id = 0;
            std::string name;
            if (!r.int32(id) || !r.string(name)) return false;
            if (!libraries.insert(id).second) return r.fail("library id " + std::to_string(id) + " appears twice");
            out.libraryName = name;
        } else if (type == kClassWithMembersAndTypes) {
            if (haveClass) return r.fail("a second object record");
            haveClass = true;
            int32_t objectId = 0, count = 0;
            if (!r.int32(objectId) || !r.string(out.className) || !r.int32(count)) return false;
            if (objectId != rootId) return r.fail("the object is not the record's root");
            // Each member takes at least four bytes (name length, type, primitive type, value).
            if (count < 0 || count > kMaxMembers || static_cast<size_t>(count) * 4 > r.remaining())
                return r.fail("a member count of " + std::to_string(count) + " cannot be right");
            // Allocated only after the count has been checked. The members lie in columns: all
            // names, all types, all primitive types, the library id, then all values, so the loops
            // below must keep this order.
            std::vector<std::string> names(count);
            std::set<std::string> seen;
            for (auto& n : names) {
                if (!r.string(n)) return false;
                // Get returns the first match, so a second member of the same name would be
                // hidden.
                if (!seen.insert(n).second) return r.fail("member \"" + n + "\" appears twice");
            }
            for (int32_t i = 0; i < count; ++i) {
                uint8_t binaryType = 0;
                if (!r.byte(binaryType)) return false;
                if (binaryType != kBinaryTypePrimitive) return r.fail("member \"" + names[i] + "\" is not a plain value");
            }
            for (int32_t i = 0; i < count; ++i) {
                uint8_t primitive = 0;
                if (!r.byte(primitive)) return false;
                if (primitive != kPrimitiveBoolean) return r.fail("member \"" + names[i] + "\" is not a Boolean");
            }
            int32_t libraryId = 0;
            if (!r.int32(libraryId)) return false;
            if (!libraries.count(libraryId)) return r.fail("the object names a library the file does not have");
            for (int32_t i = 0; i < count; ++i) {
                uint8_t v = 0;
                if (!r.byte(v)) return false;
                if (v > 1) return r.fail("member \"" + names[i] + "\" holds " + std::to_string(v) + ", not a Boolean");
                // The name is moved out here, after its last use in an error message.
                out.members.emplace_back(std::move(names[i]), v == 1);
            }
        } else if (type == kMessageEnd) {
            if (!haveClass) return r.fail("the record ends before its object");
            // The end mark has to be the last byte; anything behind it means the file is not what
            // was written.
            if (!r.atEnd()) return r.fail(std::to_string(r.remaining()) + " bytes follow the end of the record");
            return true;
        } else {
            return r.fail("record type " + std::to_string(type) + " is not one this file may hold");
        }
    }
}

}  // namespace

// An absent member gives nullopt, which a caller can tell from a stored false.
std::optional<bool> BoolObjectRecord::Get(std::string_view member) const {
    for (const auto& [name, value] : members)
        if (name == member) return value;
    return std::nullopt;
}

// Sizes are not checked here: names above kMaxNameBytes, more than kMaxMembers members or a
// repeated name would be encoded, but decode refuses them.
std::vector<uint8_t> EncodeBoolObjectRecord(const BoolObjectRecord& record) {
    std::vector<uint8_t> out;
    out.push_back(kSerializedStreamHeader);
    putInt32(out, kRootId);
    // decode reads this field without checking it; the 1 and 0 that follow are the version it
    // insists on.
    putInt32(out, -1);
    putInt32(out, 1);
    putInt32(out, 0);
    out.push_back(kBinaryLibrary);
    putInt32(out, kLibraryId);
    putString(out, record.libraryName);
    out.push_back(kClassWithMembersAndTypes);
    putInt32(out, kRootId);
    putString(out, record.className);
    putInt32(out, static_cast<int32_t>(record.members.size()));
    for (const auto& m : record.members) putString(out, m.first);
    for (size_t i = 0; i < record.members.size(); ++i) out.push_back(kBinaryTypePrimitive);
    for (size_t i = 0; i < record.members.size(); ++i) out.push_back(kPrimitiveBoolean);
    putInt32(out, kLibraryId);
    for (const auto& m : record.members) out.push_back(m.second ? 1 : 0);
    out.push_back(kMessageEnd);
    return out;
}

std::optional<BoolObjectRecord> DecodeBoolObjectRecord(std::span<const uint8_t> bytes, std::string* why) {
    Reader r(bytes);
    BoolObjectRecord record;
    // Checked before decoding, so an oversized input costs no parsing.
    if (bytes.size() > kMaxObjectRecordBytes) {
        if (why) *why = "the file is " + std::to_string(bytes.size()) + " bytes, far more than a record";
        return std::nullopt;
    }
    if (!decode(r, record)) {
        if (why) *why = r.why();
        return std::nullopt;
    }
    return record;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::span<const uint8_t> bytes, std::string* error) {
    // Reads errno, so it has to run before another call can change it.
    const auto fail = [&](const std::string& what) {
        if (error) *error = what + " " + file.string() + ": " + std::strerror(errno);
        return false;
    };
    std::filesystem::path temp = file;
    // Beside the target, so the rename stays within one file system, where it replaces the file in
    // a single step.
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create a temporary file for");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal interrupted the write before any byte went out; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Closing and unlinking may overwrite errno, so the cause is put aside and restored
            // for the message.
            const int saved = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = saved;
            return fail("cannot write");
        }
        // write may take fewer bytes than offered; the loop goes on from there.
        done += static_cast<size_t>(n);
    }
    // Flushed before the rename; otherwise a crash could leave the final name on a file whose
    // contents never reached the disk.
    if (::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot flush");
    }
    ::close(fd);
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot replace");
    }
    // The rename itself reaches the disk with the folder.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    // A folder that cannot be opened or flushed is not reported: the new file is already in place
    // by then.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    sk::DataFolderWritten();
    return true;
}

}  // namespace sk
