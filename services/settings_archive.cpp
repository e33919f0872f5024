/*
 * Turns PersistentData into a Boost XML archive and back. One serialize template drives the
 * writing, the reading and, through ElementNames, the list of elements that a record of a given
 * version must hold. Reading goes in stages: FindArchiveBody cuts the record out of the root
 * element, CheckElementNames compares its elements with that list, and only then does the library
 * parse it. A refusal sets an error text and returns false. IsNewerSettingsArchive is a separate,
 * looser look that asks just whether the file states a newer library or record version.
 */
#include "services/settings_archive.h"

#include "services/persistent_data.h"

#include <boost/archive/basic_archive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <charconv>
#include <exception>
#include <sstream>
#include <vector>

using boost::serialization::make_nvp;

template <class Archive>
void PersistentData::serialize(Archive& archive, unsigned int version) {
    if (version < 10) {
        SerializeLegacy(archive, version);
        // Older files kept the shapes' line style and the arrow width in
        // fields that changed meaning; their values are not carried over.
        LineStyle = "0";
        // SerializeLegacy reads no arrow width at any version, so without this the field would
        // keep whatever the caller's object held.
        ArrowWidth = "5";
        return;
    }
    // The order and names here are the file format: the library reads the elements one after
    // another, and CheckElementNames demands the same sequence. A field added later needs a higher
    // class version and a test of it, or existing files of version 10 are refused.
    archive& make_nvp("LineStyle", LineStyle);
    archive& make_nvp("ArrowColor", ArrowColor);
    archive& make_nvp("Width", Width);
    archive& make_nvp("FontName", FontName);
    archive& make_nvp("FontSize", FontSize);
    archive& make_nvp("FontColor", FontColor);
    archive& make_nvp("TextBgColor", TextBgColor);
    archive& make_nvp("ShapeToolName", ShapeToolName);
    archive& make_nvp("Color", Color);
    archive& make_nvp("OutlineColor", OutlineColor);
    archive& make_nvp("CropColor", CropColor);
    archive& make_nvp("MarkerWidth", MarkerWidth);
    archive& make_nvp("MarkerColor", MarkerColor);
    archive& make_nvp("TransparentAutoCrop", TransparentAutoCrop);
    archive& make_nvp("ArrowWidth", ArrowWidth);
    archive& make_nvp("UnsavedAction", UnsavedAction);
}

template <class Archive>
void PersistentData::SerializeLegacy(Archive& archive, unsigned int version) {
    // Elements that are no longer used still have to be read, since reading goes strictly in file
    // order; their values end up here.
    std::string dropped;
    bool droppedSwitch = false;
    if (version < 2) archive& make_nvp("ActiveTool", dropped);
    archive& make_nvp("LineStyle", LineStyle);
    if (version >= 6) archive& make_nvp("ArrowColor", ArrowColor);
    archive& make_nvp("Width", Width);
    archive& make_nvp("Outline", droppedSwitch);
    archive& make_nvp("OutlineColor", OutlineColor);
    archive& make_nvp("FontName", FontName);
    // Versions 0 to 3 held a font size that is dropped, version 4 held none, and from 5 on it is
    // kept.
    if (version < 4) archive& make_nvp("FontSize", dropped);
    if (version >= 5) archive& make_nvp("FontSize", FontSize);
    archive& make_nvp("FontColor", FontColor);
    if (version >= 3) archive& make_nvp("TextBgColor", TextBgColor);
    archive& make_nvp("ShapeToolName", ShapeToolName);
    archive& make_nvp("Color", Color);
    archive& make_nvp("CropColor", CropColor);
    if (version >= 7) {
        archive& make_nvp("MarkerWidth", MarkerWidth);
        archive& make_nvp("MarkerColor", MarkerColor);
    }
    // A field that the version lacks keeps the value it had on entry: a version 7 record leaves
    // TransparentAutoCrop and UnsavedAction alone.
    if (version >= 8) archive& make_nvp("TransparentAutoCrop", TransparentAutoCrop);
    if (version >= 9) archive& make_nvp("UnsavedAction", UnsavedAction);
}

namespace {

constexpr std::string_view kRootStart = "<boost_serialization";
constexpr std::string_view kRootEnd = "</boost_serialization>";
constexpr std::string_view kSignature = "signature=\"serialization::archive\"";
constexpr std::string_view kVersionAttribute = "version=\"";

std::string_view TrimTrailingSpace(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n' || text.back() == '\0'))
        text.remove_suffix(1);
    return text;
}

// The archive library version of the root element's start tag.
bool ReadRootVersion(std::string_view startTag, unsigned& version) {
    const std::size_t at = startTag.find(kVersionAttribute);
    if (at == std::string_view::npos) return false;
    const char* first = startTag.data() + at + kVersionAttribute.size();
    const char* last = startTag.data() + startTag.size();
    const auto [end, status] = std::from_chars(first, last, version);
    // The number must be followed by its closing quote: version="19" gives 19, while 19a or a tag
    // that ends after the digits is refused.
    return status == std::errc() && end != last && *end == '"';
}

// The part between the root element's tags, which holds the record.
// The library would parse the root's closing tag in its destructor, where a
// failure ends the process; handing it only the body keeps every failure
// an exception that the reader catches.
bool FindArchiveBody(std::string_view content, std::string_view& body, std::string& error) {
    if (content.size() > kMaxSettingsFileBytes) return error = "file too large", false;
    content = TrimTrailingSpace(content);
    if (!content.ends_with(kRootEnd)) return error = "no closing archive tag (truncated file)", false;
    const std::size_t start = content.find(kRootStart);
    if (start == std::string_view::npos) return error = "no archive header", false;
    const std::size_t startEnd = content.find('>', start);
    if (startEnd == std::string_view::npos) return error = "damaged archive header", false;
    const std::string_view startTag = content.substr(start, startEnd - start);
    if (startTag.find(kSignature) == std::string_view::npos) return error = "not a serialization archive", false;
    unsigned version = 0;
    if (!ReadRootVersion(startTag, version)) return error = "no archive version", false;
    if (version > boost::archive::BOOST_ARCHIVE_VERSION()) return error = "archive from a newer library", false;
    const std::size_t bodyStart = startEnd + 1;
    const std::size_t bodyEnd = content.size() - kRootEnd.size();
    // When the start tag lacks its own '>', the search finds the one that ends the closing tag.
    // Then bodyStart is content.size() and bodyEnd lies 22 characters before it, and the
    // subtraction below would wrap.
    if (bodyEnd < bodyStart) return error = "damaged archive", false;
    body = content.substr(bodyStart, bodyEnd - bodyStart);
    return true;
}

// Collects the element names the record reads at a class version, in
// order, by running the record's own serialization over it.
class ElementNames {
public:
    template <class T>
    ElementNames& operator&(const boost::serialization::nvp<T>& field) {
        // The views stay valid after the nvp is gone, since the names are string literals.
        names.emplace_back(field.name());
        return *this;
    }

    std::vector<std::string_view> names;
};

// Walks through the record from front to back. The position never passes the end of the text,
// which keeps substr from throwing. A failed step may leave it inside an element, so the first
// failure has to end the scan.
class BodyScanner {
public:
    explicit BodyScanner(std::string_view text) : text_(text) {}

    void SkipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n'))
            ++at_;
    }

    bool Literal(std::string_view literal) {
        if (text_.substr(at_, literal.size()) != literal) return false;
        at_ += literal.size();
        return true;
    }

    // The attributes of a start tag up to its '>', which is passed.
    bool TagRest(std::string_view& attributes) {
        const std::size_t end = text_.find('>', at_);
        if (end == std::string_view::npos) return false;
        attributes = text_.substr(at_, end - at_);
        at_ = end + 1;
        return true;
    }

    // One element with a text value and no attributes: <name>value</name>.
    bool Element(std::string_view name) {
        SkipSpace();
        if (!Literal("<") || !Literal(name) || !Literal(">")) return false;
        // The value runs to the next '<', which must begin the end tag. <Width>5</Width> passes
        // and so does an empty value; a nested element doesn't.
        const std::size_t end = text_.find('<', at_);
        if (end == std::string_view::npos) return false;
        at_ = end;
        return Literal("</") && Literal(name) && Literal(">");
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

bool ReadClassVersion(std::string_view attributes, unsigned& version) {
    // The leading blank keeps a longer attribute name that ends in "version" from matching.
    constexpr std::string_view kClassVersion = " version=\"";
    const std::size_t at = attributes.find(kClassVersion);
    if (at == std::string_view::npos) return false;
    const char* first = attributes.data() + at + kClassVersion.size();
    const char* last = attributes.data() + attributes.size();
    const auto [end, status] = std::from_chars(first, last, version);
    return status == std::errc() && end != last && *end == '"';
}

// The library's own end-tag check reads past its literal when the file's
// tag is longer, so it is switched off and every element name is checked
// here against the names the record reads, in their order.
bool CheckElementNames(std::string_view body, std::string& error) {
    BodyScanner scanner(body);
    scanner.SkipSpace();
    std::string_view attributes;
    if (!scanner.Literal("<Data") || !scanner.TagRest(attributes)) return error = "no settings record", false;
    // Refuses a longer name such as <Database>, which also starts with the literal.
    if (!attributes.empty() && attributes.front() != ' ') return error = "no settings record", false;
    unsigned version = 0;
    if (!ReadClassVersion(attributes, version)) return error = "no record version", false;
    // serialize describes versions up to the current one only, so a higher one has no list to
    // check against.
    if (version > boost::serialization::version<PersistentData>::value) return error = "record from a newer program", false;
    ElementNames expected;
    PersistentData scratch;
    scratch.serialize(expected, version);
    for (const std::string_view name : expected.names)
        if (!scanner.Element(name)) return error = "unexpected or damaged element (wanted " + std::string(name) + ")", false;
    scanner.SkipSpace();
    if (!scanner.Literal("</Data>")) return error = "unexpected element after the record", false;
    return true;
}

// The start tag named by `tag` (its attributes, without the '>'), at or after `from`.
std::optional<std::string_view> StartTagAttributes(std::string_view content, std::string_view tag, std::size_t from) {
    const std::size_t at = content.find(tag, from);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t end = content.find('>', at);
    if (end == std::string_view::npos) return std::nullopt;
    // The tag's own characters are cut off, including the blank that "<Data " ends with.
    return content.substr(at + tag.size(), end - at - tag.size());
}

}  // namespace

// Neither the size nor the closing tags are checked, so a newer file that was cut short after the
// record's start tag is still recognized.
bool IsNewerSettingsArchive(std::string_view content) {
    const std::optional<std::string_view> root = StartTagAttributes(content, kRootStart, 0);
    if (!root || root->find(kSignature) == std::string_view::npos) return false;
    unsigned version = 0;
    if (ReadRootVersion(*root, version) && version > boost::archive::BOOST_ARCHIVE_VERSION()) return true;
    const std::size_t rootEnd = static_cast<std::size_t>(root->data() + root->size() - content.data());
    const std::optional<std::string_view> record = StartTagAttributes(content, "<Data ", rootEnd);
    unsigned recordVersion = 0;
    // The blank that the search consumed is put back for ReadClassVersion.
    return record && ReadClassVersion(std::string(" ") + std::string(*record), recordVersion) &&
           recordVersion > boost::serialization::version<PersistentData>::value;
}

std::optional<std::string> WriteSettingsArchive(const PersistentData& data) {
    try {
        std::ostringstream stream;
        {
            // The archive writes the root's closing tag in its destructor, so this block has to
            // end before the stream is tested and read.
            boost::archive::xml_oarchive archive(stream);
            archive << make_nvp("Data", data);
        }
        if (!stream) return std::nullopt;
        return std::move(stream).str();
    } catch (...) {
        return std::nullopt;
    }
}

bool ReadSettingsArchive(std::string_view content, PersistentData& data, std::string& error) {
    std::string_view body;
    if (!FindArchiveBody(content, body, error)) return false;
    try {
        if (!CheckElementNames(body, error)) return false;
        std::istringstream stream{std::string(body)};
        // The body has no header left to read, and the names were checked above, hence the two
        // flags.
        boost::archive::xml_iarchive archive(stream, boost::archive::no_header | boost::archive::no_xml_tag_checking);
        // Fields are assigned as they are read. When a later one throws, data holds a mix of new
        // and former values, so it counts only after a true result.
        archive >> make_nvp("Data", data);
        return true;
    } catch (const std::exception& exception) {
        error = exception.what();
    } catch (...) {
        error = "unknown exception";
    }
    return false;
}
