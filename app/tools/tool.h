#pragma once

// What the panels and the frame talk to when they show or change a style:
// a name and typed options under the editor's option keys. The global
// tools hold the defaults of one kind of new object; the object adapters
// stand for the selected object.

#include "editor/color.h"

#include <string>

class Tool {
public:
    virtual ~Tool() = default;

    // UTF-8; empty for the frame's generic tool.
    virtual std::string GetName() = 0;
    virtual void SetBool(const char* key, bool value) = 0;
    // A key without a value reads as false, 0, 0.0 or an empty text.
    virtual bool GetBool(const char* key) = 0;
    virtual void SetInt(const char* key, int value) = 0;
    virtual int GetInt(const char* key) = 0;
    virtual void SetDouble(const char* key, double value) = 0;
    virtual double GetDouble(const char* key) = 0;
    virtual void SetString(const char* key, const std::string& value) = 0;
    virtual std::string GetString(const char* key) = 0;
    virtual void SetColor(const char* key, const CairoEditor::Color& value) = 0;
    // A key without a colour leaves value as it was.
    virtual void GetColor(const char* key, CairoEditor::Color& value) = 0;
    // The tool stops being the active tool.
    virtual void Deactivate() = 0;
    // The tool becomes the active tool; never throws.
    virtual void Activate() = 0;
};

// A null key names no option.
inline std::string ToolKey(const char* key) { return key ? std::string(key) : std::string(); }
