#pragma once

// The editor's settings record: the style each tool used last, the text
// background, the transparent auto-crop switch and the answer to the
// unsaved-picture question. Kept in "pictrix.dat" in the application-data
// folder as an XML archive. Used from the user-interface thread only.

#include <boost/serialization/version.hpp>

#include <filesystem>
#include <string>

namespace boost::serialization {
class access;
}

// What to do with an unsaved picture on exit.
enum UnsavedActionValue : int { UnsavedAsk = 0, UnsavedSave = 1, UnsavedDiscard = 2 };

class PersistentData {
public:
    // Every field at its default.
    PersistentData();

    // Loads the settings file, keeping the defaults for whatever can't be
    // read, and accepts only the three known font faces. Never throws.
    void Load();
    void Load(const std::filesystem::path& path);
    // False (the record unchanged) when the file is missing, damaged or
    // fails the checks; a field with an invalid value keeps its previous
    // value. Never throws.
    [[nodiscard]] bool LoadFromFile();
    [[nodiscard]] bool LoadFromFile(const std::filesystem::path& path);
    // Replaces the file as a whole: false, with the old file left as it
    // was, when it can't be written. Never throws.
    [[nodiscard]] bool Save() const;
    [[nodiscard]] bool Save(const std::filesystem::path& path) const;

    // Values are UTF-8 text: numbers in decimal, colours as the decimal value
    // of a COLORREF, switches "0" or "1".
    std::string ActiveTool;
    std::string LineStyle;
    std::string ArrowColor;
    std::string Width;
    std::string Outline;
    std::string FontName;
    std::string FontSize;
    std::string FontColor;
    std::string TextBgColor;
    std::string ShapeToolName;
    std::string Color;
    std::string OutlineColor;
    std::string CropColor;
    std::string MarkerWidth;
    std::string MarkerColor;
    std::string TransparentAutoCrop;
    std::string ArrowWidth;
    int UnsavedAction;

    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

private:
    template <class Archive>
    void SerializeLegacy(Archive& archive, unsigned int version);
};

BOOST_CLASS_VERSION(PersistentData, 10)

bool operator==(const PersistentData& a, const PersistentData& b);

// The settings file's path: the application-data folder and "pictrix.dat".
std::wstring GetSettingsFilePath();
