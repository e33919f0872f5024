#pragma once

// Printers and their settings over the backend's print service: the
// default printer, printer handles, the printer's DEVMODE, and printer DCs
// whose documents go to the print service.

#include "platform/win/types.h"

#include <string>

constexpr int CCHDEVICENAME = 32;

constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_YRESOLUTION = 0x00002000;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

// DocumentPropertiesW modes.
constexpr DWORD DM_OUT_BUFFER = 2;
constexpr DWORD DM_IN_BUFFER = 8;

// The fields the program reads and writes, with their Windows names; paper
// sizes are in tenths of a millimetre, the quality is the density in dpi.
struct DEVMODEW {
    WCHAR dmDeviceName[CCHDEVICENAME] = {};
    WORD dmSpecVersion = 0x0401;
    WORD dmDriverVersion = 0;
    WORD dmSize = sizeof(DEVMODEW);
    WORD dmDriverExtra = 0;
    DWORD dmFields = 0;
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmPaperSize = 0;
    short dmPaperLength = 0;
    short dmPaperWidth = 0;
    short dmScale = 100;
    short dmCopies = 1;
    short dmDefaultSource = 0;
    short dmPrintQuality = 0;
    short dmColor = 0;
    short dmDuplex = 0;
    short dmYResolution = 0;
};
using LPDEVMODEW = DEVMODEW*;

// Offsets count characters from the start of the block.
struct DEVNAMES {
    WORD wDriverOffset = 0;
    WORD wDeviceOffset = 0;
    WORD wOutputOffset = 0;
    WORD wDefault = 0;
};

struct PRINTER_DEFAULTSW {
    LPWSTR pDatatype = nullptr;
    LPDEVMODEW pDevMode = nullptr;
    DWORD DesiredAccess = 0;
};

// size is in characters, the terminating zero included; on a too small
// buffer FALSE with ERROR_INSUFFICIENT_BUFFER and the needed size.
BOOL GetDefaultPrinterW(LPWSTR buffer, DWORD* size);
// FALSE with ERROR_INVALID_PRINTER_NAME for a printer the service doesn't have.
BOOL OpenPrinterW(LPCWSTR name, HANDLE* printer, PRINTER_DEFAULTSW* defaults);
BOOL ClosePrinter(HANDLE printer);
// With mode 0 the size of the DEVMODE; with DM_OUT_BUFFER fills output
// from input (DM_IN_BUFFER) or from the printer's defaults. Below 0 on a
// stale printer handle.
LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, LPDEVMODEW output, LPDEVMODEW input,
                         DWORD mode);
// A printer DC ("WINSPOOL" or null driver) for the named printer with the
// settings of devMode (the printer's defaults without one); null for an
// unknown printer.
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* devMode);

namespace platform {

struct PrintSettings;
// DEVMODE and settings of the backend's print service, both ways.
PrintSettings SettingsFromDevMode(const DEVMODEW& devMode, const PrintSettings& base);
DEVMODEW DevModeFromSettings(const PrintSettings& settings);
// A movable block holding a DEVNAMES for the printer.
HGLOBAL MakeDevNames(const std::wstring& printerName);
HGLOBAL MakeDevModeBlock(const DEVMODEW& devMode);
// The DEVMODE in a block, or the fallback when the block holds none.
DEVMODEW ReadDevModeBlock(HGLOBAL block, const DEVMODEW& fallback);
std::wstring ReadDevNamesDevice(HGLOBAL block);

}  // namespace platform
