#pragma once

// Initialises COM on the current thread for a scope; uninitialises only when
// the initialisation succeeded and on the thread that made it.

#include "platform/win/types.h"

class ComInitializer {
public:
    explicit ComInitializer(DWORD model);
    ~ComInitializer();
    ComInitializer(const ComInitializer&) = delete;
    ComInitializer& operator=(const ComInitializer&) = delete;

    HRESULT Result() const { return result_; }

private:
    DWORD threadId_;
    HRESULT result_;
};
