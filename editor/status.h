#pragma once

namespace CairoEditor {

// A cairo status code carried as a value: 0 is success, other values use
// cairo's own numbering (10 is a read error).
class Status {
public:
    Status(int status = 0) : status_(status) {}
    Status(const Status&) = default;
    Status& operator=(const Status&) = default;
    virtual ~Status() = default;

    bool operator==(const Status& other) const { return status_ == other.status_; }
    int GetStatus() const { return status_; }
    bool IsSuccess() const { return status_ == 0; }

private:
    int status_;
};

}  // namespace CairoEditor
