#include "services/telemetry_archive.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>

#include <charconv>
#include <exception>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// The items of a chunk in the layout of a Boost list: count, item version,
// items. Reading appends one item at a time instead of sizing the list to
// the count the file states.
struct ActivityItemList {
    std::vector<core_utils::activity_item> items;
    std::size_t maxCount = 0;

    template <class Archive>
    void save(Archive& archive, unsigned int) const {
        const boost::serialization::collection_size_type count(items.size());
        const boost::serialization::item_version_type itemVersion(0);
        archive << count;
        archive << itemVersion;
        for (const core_utils::activity_item& item : items) archive << item;
    }

    template <class Archive>
    void load(Archive& archive, unsigned int) {
        boost::serialization::collection_size_type count;
        boost::serialization::item_version_type itemVersion(0);
        archive >> count;
        if (boost::serialization::library_version_type(3) < archive.get_library_version()) archive >> itemVersion;
        if (count > maxCount) throw std::length_error("item count larger than the store");
        for (std::size_t i = 0; i < count; ++i) {
            core_utils::activity_item item;
            archive >> item;
            items.push_back(std::move(item));
        }
    }

    BOOST_SERIALIZATION_SPLIT_MEMBER()
};

}  // namespace

BOOST_CLASS_TRACKING(core_utils::activity_item, boost::serialization::track_never)
BOOST_CLASS_TRACKING(core_utils::telemetry_chunk, boost::serialization::track_never)
BOOST_CLASS_TRACKING(ActivityItemList, boost::serialization::track_never)

namespace {

// Set for the one read in progress on this thread; bounds the item count.
thread_local std::size_t currentMaxItems = 0;

}  // namespace

namespace boost::serialization {

template <class Archive>
void save(Archive& archive, const core_utils::telemetry_chunk& chunk, unsigned int) {
    ActivityItemList list;
    for (const auto& [name, item] : chunk.items)
        if (item) list.items.push_back(*item);
    archive << list;
}

template <class Archive>
void load(Archive& archive, core_utils::telemetry_chunk& chunk, unsigned int) {
    ActivityItemList list;
    list.maxCount = currentMaxItems;
    archive >> list;
    chunk.items.clear();
    for (core_utils::activity_item& item : list.items) {
        std::string name = item.name;
        chunk.items[std::move(name)] = std::make_shared<core_utils::activity_item>(std::move(item));
    }
}

template <class Archive>
void serialize(Archive& archive, core_utils::telemetry_chunk& chunk, unsigned int version) {
    split_free(archive, chunk, version);
}

}  // namespace boost::serialization

namespace {

// Walks the archive text token by token in the layout the store has, so
// that the archive library only ever sees lengths and counts that the text
// can satisfy.
class LayoutScanner {
public:
    explicit LayoutScanner(std::string_view text) : text_(text) {}

    bool Unsigned(std::uint64_t& value) {
        SkipSpace();
        const auto [end, status] = std::from_chars(text_.data() + at_, text_.data() + text_.size(), value);
        if (status != std::errc()) return false;
        at_ = static_cast<std::size_t>(end - text_.data());
        return true;
    }

    bool Signed32() {
        SkipSpace();
        std::int32_t value = 0;
        const auto [end, status] = std::from_chars(text_.data() + at_, text_.data() + text_.size(), value);
        if (status != std::errc()) return false;
        at_ = static_cast<std::size_t>(end - text_.data());
        return true;
    }

    // A length, one separator, then that many bytes. The library also reads
    // an empty string that ends the text without its separator.
    bool String(std::string_view* value = nullptr) {
        std::uint64_t length = 0;
        if (!Unsigned(length)) return false;
        if (at_ >= text_.size()) {
            if (length != 0) return false;
            if (value) *value = {};
            return true;
        }
        ++at_;
        if (length > text_.size() - at_) return false;
        if (value) *value = text_.substr(at_, static_cast<std::size_t>(length));
        at_ += static_cast<std::size_t>(length);
        return true;
    }

    bool AtEnd() {
        SkipSpace();
        return at_ == text_.size();
    }

    std::size_t Remaining() const { return text_.size() - at_; }

private:
    void SkipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Tracking level and version of a class seen for the first time, as the
// writer writes them: untracked (a tracked class would be followed by
// object ids this check does not model), version 0.
bool ClassInfo(LayoutScanner& scanner) {
    std::uint64_t tracking = 0;
    std::uint64_t version = 0;
    return scanner.Unsigned(tracking) && scanner.Unsigned(version) && tracking == 0 && version == 0;
}

// The oldest archive library whose text layout of the store is the one the writer uses.
constexpr std::uint64_t kOldestLibraryVersion = 14;

bool Item(LayoutScanner& scanner) { return scanner.String() && scanner.Signed32() && scanner.Signed32() && scanner.String(); }

bool Fail(std::string& error, const char* reason) {
    error = reason;
    return false;
}

}  // namespace

bool CheckTelemetryArchiveLayout(std::string_view content, std::string& error) {
    if (content.size() > kMaxTelemetryStoreBytes) return Fail(error, "store too large");
    LayoutScanner scanner(content);
    std::string_view signature;
    std::uint64_t libraryVersion = 0;
    if (!scanner.String(&signature) || signature != "serialization::archive") return Fail(error, "not an archive");
    if (!scanner.Unsigned(libraryVersion) || libraryVersion < kOldestLibraryVersion ||
        libraryVersion > boost::archive::BOOST_ARCHIVE_VERSION())
        return Fail(error, "unknown archive version");
    if (!ClassInfo(scanner) || !ClassInfo(scanner)) return Fail(error, "damaged class information");
    std::uint64_t count = 0;
    if (!scanner.Unsigned(count)) return Fail(error, "no item count");
    // Every item takes at least eight characters.
    if (count > scanner.Remaining() / 8) return Fail(error, "item count larger than the store");
    std::uint64_t itemVersion = 0;
    if (!scanner.Unsigned(itemVersion) || itemVersion != 0) return Fail(error, "no item version");
    if (count > 0 && !ClassInfo(scanner)) return Fail(error, "damaged item class information");
    for (std::uint64_t i = 0; i < count; ++i)
        if (!Item(scanner)) return Fail(error, "damaged or truncated item");
    if (!scanner.AtEnd()) return Fail(error, "unexpected data after the items");
    return true;
}

std::optional<std::string> WriteTelemetryArchive(const core_utils::telemetry_chunk& chunk) {
    try {
        std::ostringstream stream;
        {
            boost::archive::text_oarchive archive(stream);
            archive << chunk;
        }
        if (!stream) return std::nullopt;
        return std::move(stream).str();
    } catch (...) {
        return std::nullopt;
    }
}

bool ReadTelemetryArchive(std::string_view content, core_utils::telemetry_chunk& chunk, std::string& error) {
    if (!CheckTelemetryArchiveLayout(content, error)) return false;
    try {
        currentMaxItems = content.size() / 8;
        // The line break lets the library skip the separator of a last
        // empty field that the text ends without, so any failure of the
        // stream below is a real short read.
        std::istringstream stream{std::string(content) + "\n"};
        boost::archive::text_iarchive archive(stream);
        core_utils::telemetry_chunk loaded;
        archive >> loaded;
        if (stream.fail()) return Fail(error, "short read");
        stream >> std::ws;
        if (!stream.eof()) return Fail(error, "the store was not read to its end");
        chunk = std::move(loaded);
        return true;
    } catch (const std::exception& exception) {
        error = exception.what();
    } catch (...) {
        error = "unknown exception";
    }
    return false;
}
