/*
 * Runs each pipe command as one transaction. An operation builds a request and, where it wants an
 * answer, a response object; Run stores both and calls the inherited Transact, and WriteRequest
 * and ReadResponse connect the stored objects with the frame buffers. The answering operations
 * then read response_ whether or not Run succeeded, so the initial values in the message classes
 * serve as the failure results.
 */
#include "services/control_pipe_client.h"

#include "services/pipe_frame.h"
#include "services/windows_helpers.h"

namespace ControlPipe {
namespace {

template <typename Message>
Message* As(const std::unique_ptr<PipeMessageData>& message) {
    // The cast is unchecked, so Message has to be the type that the same operation passed to Run.
    return static_cast<Message*>(message.get());
}

}  // namespace

std::wstring GetControlPipeName() {
    // The logon SID ties the name to one logon session; a peer in another session would form a
    // different name.
    return L"\\\\.\\pipe\\" + GetLogonSidString() + L"{22BC608A-9DE2-4E6E-AF46-9E23CFD8691D}";
}

Client::~Client() {
    response_.reset();
    request_.reset();
}

bool Client::Run(std::unique_ptr<PipeMessageData> request, std::unique_ptr<PipeMessageData> response) {
    // Both are replaced before Transact, so an earlier operation's answer can't be taken for this
    // one's.
    response_ = std::move(response);
    request_ = std::move(request);
    return Transact();
}

bool Client::Send(std::uint32_t id) { return Send(id, std::wstring()); }

bool Client::Send(std::uint32_t id, const std::wstring& text) {
    // The null response makes ReadResponse accept whatever comes back.
    return Run(std::make_unique<MessageWithPath>(id, text), nullptr);
}

std::wstring Client::ShareSync(const std::wstring& path) {
    auto request = std::make_unique<ShareSyncRequest>();
    request->path = path;
    Run(std::move(request), std::make_unique<ShareSyncResponse>());
    // Just the text is passed on; the response's ok flag isn't consulted.
    return As<ShareSyncResponse>(response_)->text;
}

int Client::UnshareSync(const std::wstring& path) {
    auto request = std::make_unique<UnshareSyncRequest>();
    request->path = path;
    Run(std::move(request), std::make_unique<UnshareSyncResponse>());
    return As<UnshareSyncResponse>(response_)->result;
}

void Client::Command900D(std::int64_t value) { Send(0x900D, Int64ToText(value)); }

void Client::Command900E(std::int64_t value) { Send(0x900E, std::to_wstring(value)); }

void Client::Command900F(std::int32_t value) { Send(0x900F, std::to_wstring(static_cast<std::int64_t>(value))); }

void Client::Command9012(std::int32_t value) { Send(0x9012, std::to_wstring(value)); }

void Client::Command9010(std::int32_t value) { Send(0x9010, std::to_wstring(value)); }

std::wstring Client::GetPublicLink(const std::wstring& path) {
    auto request = std::make_unique<GetPublicLinkRequest>();
    request->path = path;
    Run(std::move(request), std::make_unique<GetPublicLinkResponse>());
    return As<GetPublicLinkResponse>(response_)->link;
}

// The answer is read as a plain message, so a failed transaction leaves its empty text.
std::wstring Client::Query901A() {
    Run(std::make_unique<MessageWithPath>(0x901A, std::wstring()), std::make_unique<MessageWithPath>());
    return As<MessageWithPath>(response_)->text;
}

bool Client::StoreScreenshot(const std::wstring& path, bool first, bool second) {
    return StoreScreenshot(path, first, second, false);
}

bool Client::StoreScreenshot(const std::wstring& path, bool first, bool second, bool third) {
    auto request = std::make_unique<StoreScreenshotRequest>();
    request->path = path;
    request->first = first;
    request->second = second;
    request->third = third;
    Run(std::move(request), std::make_unique<StoreScreenshotResponse>());
    return As<StoreScreenshotResponse>(response_)->ok;
}

bool Client::QueryFlag(std::uint32_t id) {
    Run(std::make_unique<MessageWithPath>(id, std::wstring()), std::make_unique<UnsignedIntResponse>(id));
    // Any nonzero number counts as set, and the id given to the response isn't compared with the
    // one in the frame.
    return As<UnsignedIntResponse>(response_)->value != 0;
}

bool Client::WriteRequest(std::uint8_t* buffer, std::uint32_t* size) {
    return request_ && request_->Write(buffer, size);
}

bool Client::ReadResponse(const std::uint8_t* buffer, std::uint32_t received) {
    return !response_ || response_->Read(buffer, received);
}

std::wstring Client::GetPipeName() { return GetControlPipeName(); }

DWORD Client::GetTimeout() { return 5000; }

}  // namespace ControlPipe
