/*
 * Splits the command set into an abstract interface, which callers can hold without dealing with
 * pipes, and a client that carries it out. Plain commands are one-line calls to Send with a fixed
 * id and perhaps a path; those with a typed answer or a numeric argument are defined out of line.
 * Both kinds end in Run, which leaves its messages in request_ and response_ for the pipe
 * callbacks.
 */
#pragma once

// The storage client's command set as this program sees it, and the client
// that speaks it over the control pipe, one transaction per operation.
// What the peer does for each plain id is the peer's own business; a
// failed transaction gives each answer its default.

#include "services/control_pipe_messages.h"
#include "services/pipe_client.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ControlPipe {

// The bool of a CommandXXXX method is the result of its transaction and carries no answer from the
// peer; the void ones drop even that, so their callers can't notice a failure.
class IClient {
public:
    // Lets an owner delete the client through this interface.
    virtual ~IClient() = default;
    virtual bool Command9001() = 0;
    virtual bool Command900C() = 0;
    virtual bool Command9002() = 0;
    virtual bool Command900B(const std::wstring& path) = 0;
    // An empty result can also mean that the transaction failed.
    virtual std::wstring ShareSync(const std::wstring& path) = 0;
    // The peer's number as it came, or 2 when no readable answer arrived.
    virtual int UnshareSync(const std::wstring& path) = 0;
    virtual bool Command9004(const std::wstring& path) = 0;
    virtual bool Command9007(const std::wstring& path) = 0;
    virtual bool Command901C(const std::wstring& path) = 0;
    virtual bool Command9005() = 0;
    virtual bool Command9003(const std::wstring& path) = 0;
    virtual bool Command9006(const std::wstring& path) = 0;
    virtual bool Command9008(const std::wstring& path) = 0;
    virtual bool Command900A() = 0;
    virtual bool Command9009(const std::wstring& path) = 0;
    virtual void Command900D(std::int64_t value) = 0;
    // The number travels as decimal text in a plain message, so 42 is sent as the two characters
    // "42".
    virtual void Command900E(std::int64_t value) = 0;
    virtual bool Command9016() = 0;
    virtual std::wstring GetPublicLink(const std::wstring& path) = 0;
    virtual std::wstring Query901A() = 0;
    virtual void Command900F(std::int32_t value) = 0;
    // Same as the longer form with third set to false.
    virtual bool StoreScreenshot(const std::wstring& path, bool first, bool second) = 0;
    virtual bool Command9011() = 0;
    virtual void Command9012(std::int32_t value) = 0;
    virtual bool Command9013() = 0;
    virtual void Command9010(std::int32_t value) = 0;
    virtual bool StoreScreenshot(const std::wstring& path, bool first, bool second, bool third) = 0;
    virtual bool Command9014(const std::wstring& path) = 0;
    virtual bool Command9015(const std::wstring& path) = 0;
    // True also when the query failed, since the response starts at 1; only an answer of 0 gives
    // false.
    virtual bool Query9024() = 0;
    virtual bool Command9025() = 0;
    virtual bool Query9026() = 0;
    virtual bool Command9027() = 0;
};

// "\\.\pipe\" + the logon SID + the storage client's pipe GUID.
std::wstring GetControlPipeName();

// Not for simultaneous calls on one object: each operation replaces the
// pending request and response.
class Client : public IClient, public Pipes::ClientPipe {
public:
    ~Client() override;

    bool Command9001() override { return Send(0x9001); }
    bool Command900C() override { return Send(0x900C); }
    bool Command9002() override { return Send(0x9002); }
    // The path is the message text itself here, not an archive field as in ShareSync or
    // GetPublicLink.
    bool Command900B(const std::wstring& path) override { return Send(0x900B, path); }
    std::wstring ShareSync(const std::wstring& path) override;
    int UnshareSync(const std::wstring& path) override;
    bool Command9004(const std::wstring& path) override { return Send(0x9004, path); }
    bool Command9007(const std::wstring& path) override { return Send(0x9007, path); }
    bool Command901C(const std::wstring& path) override { return Send(0x901C, path); }
    bool Command9005() override { return Send(0x9005); }
    bool Command9003(const std::wstring& path) override { return Send(0x9003, path); }
    bool Command9006(const std::wstring& path) override { return Send(0x9006, path); }
    bool Command9008(const std::wstring& path) override { return Send(0x9008, path); }
    bool Command900A() override { return Send(0x900A); }
    bool Command9009(const std::wstring& path) override { return Send(0x9009, path); }
    void Command900D(std::int64_t value) override;
    void Command900E(std::int64_t value) override;
    bool Command9016() override { return Send(0x9016); }
    std::wstring GetPublicLink(const std::wstring& path) override;
    std::wstring Query901A() override;
    void Command900F(std::int32_t value) override;
    bool StoreScreenshot(const std::wstring& path, bool first, bool second) override;
    bool Command9011() override { return Send(0x9011); }
    void Command9012(std::int32_t value) override;
    bool Command9013() override { return Send(0x9013); }
    void Command9010(std::int32_t value) override;
    bool StoreScreenshot(const std::wstring& path, bool first, bool second, bool third) override;
    bool Command9014(const std::wstring& path) override { return Send(0x9014, path); }
    bool Command9015(const std::wstring& path) override { return Send(0x9015, path); }
    bool Query9024() override { return QueryFlag(0x9024); }
    bool Command9025() override { return Send(0x9025); }
    bool Query9026() override { return QueryFlag(0x9026); }
    bool Command9027() override { return Send(0x9027); }

    // Not part of IClient: it takes any id, sends an empty text and reports just the transaction's
    // result.
    bool Send(std::uint32_t id);
    bool Send(std::uint32_t id, const std::wstring& text);

    // False when no request is set or the message can't be packed into the buffer.
    bool WriteRequest(std::uint8_t* buffer, std::uint32_t* size) override;
    bool ReadResponse(const std::uint8_t* buffer, std::uint32_t received) override;
    std::wstring GetPipeName() override;
    DWORD GetTimeout() override;

private:
    // Runs one transaction; response may be null when no answer body is expected.
    bool Run(std::unique_ptr<PipeMessageData> request, std::unique_ptr<PipeMessageData> response);
    // Sends the id with an empty text and reads the answer as a decimal number: "0" is false, "1"
    // or "25" true.
    bool QueryFlag(std::uint32_t id);

    // Kept after its transaction, until the next Run or the destructor replaces or frees it.
    std::unique_ptr<PipeMessageData> request_;
    // Outlives the transaction so that the operation can take the answer from it; it is null after
    // Send, when there is nothing to read.
    std::unique_ptr<PipeMessageData> response_;
};

}  // namespace ControlPipe
