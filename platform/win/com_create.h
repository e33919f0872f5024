#pragma once

// Creating COM-shaped objects by class id: the layer's own classes (the
// shell's file dialogs) stand behind CoCreateInstance as Windows' do.

#include "platform/win/unknown.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_ALL = 0x17;

constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);

// S_OK with a new object's interface in *object; REGDB_E_CLASSNOTREG for
// a class the layer does not have, CLASS_E_NOAGGREGATION for an outer
// object, E_NOINTERFACE when the class lacks the interface, E_POINTER for
// a null out pointer. *object is null on failure.
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID interfaceId, void** object);
