// GIO's D-Bus, loaded at run time: a private connection to the session bus, so
// that neither its closing nor its settings touch the host's own connection.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "thumbnails/glib_library.hpp"
#include "thumbnails/thumbnailer_bus.hpp"

namespace trovex::thumbnails {
namespace {

// The service's object path is its bus name with slashes for dots, and the bus name also serves as
// the interface name in `call_thumbnailer`.
constexpr char THUMBNAILER_PATH[] = "/org/freedesktop/thumbnails/Thumbnailer1";
constexpr int SESSION_BUS = 2;                   // G_BUS_TYPE_SESSION
// The second flag makes GIO introduce itself to the bus with the Hello call. Without it a
// connection made from an address is treated as peer to peer and gets no bus name.
constexpr int CLIENT_OF_A_MESSAGE_BUS = 1 | 8;   // AUTHENTICATION_CLIENT | MESSAGE_BUS_CONNECTION
constexpr int CALL_FLAGS_NONE = 0;
constexpr int QUEUE_TIMEOUT_MS = 10000;
// A GVariantType is its type string.
constexpr char QUEUE_REPLY[] = "(u)";
// GIO checks a reply against this type and turns a mismatch into an error, so
// `thumbnailer_flavours` can take child 0 as an array of strings without checking it.
constexpr char FLAVOURS_REPLY[] = "(as)";

// The GLib functions this code calls, resolved by name at run time. The signatures are written by
// hand with plain C types, GLib's objects being `void*`, and must agree with the library's own.
struct DbusFunctions {
    using AddressForBus = char* (*)(int bus_type, void* cancellable, GlibError** error);
    using ConnectionForAddress = void* (*)(const char* address, int flags, void* observer, void* cancellable,
                                           GlibError** error);
    using Call = void* (*)(void* connection, const char* bus_name, const char* object_path, const char* interface,
                           const char* method, void* parameters, const char* reply_type, int flags, int timeout_ms,
                           void* cancellable, GlibError** error);
    using CloseConnection = int (*)(void* connection, void* cancellable, GlibError** error);
    using NewStrv = void* (*)(const char* const* strings, long length);
    using NewString = void* (*)(const char* text);
    using NewUint32 = void* (*)(std::uint32_t value);
    using NewTuple = void* (*)(void* const* children, unsigned long count);
    using ChildValue = void* (*)(void* value, unsigned long index);
    using GetStrv = const char** (*)(void* value, unsigned long* length);
    using Unref = void (*)(void*);

    AddressForBus address_for_bus = nullptr;
    ConnectionForAddress connection_for_address = nullptr;
    Call call = nullptr;
    CloseConnection close_connection = nullptr;
    NewStrv new_strv = nullptr;
    NewString new_string = nullptr;
    NewUint32 new_uint32 = nullptr;
    NewTuple new_tuple = nullptr;
    ChildValue child_value = nullptr;
    GetStrv get_strv = nullptr;
    Unref variant_unref = nullptr;
    Unref object_unref = nullptr;
    Unref error_free = nullptr;
    Unref free = nullptr;
    // Why the table cannot be used; empty when every function was found.
    std::string failure;

    // With no library the pointers all stay null and the library's own reason is passed on.
    DbusFunctions() {
        const GlibLibrary& library = glib_library();
        if (!library.handle) {
            failure = library.failure;
            return;
        }
        address_for_bus = library.function<AddressForBus>("g_dbus_address_get_for_bus_sync");
        connection_for_address = library.function<ConnectionForAddress>("g_dbus_connection_new_for_address_sync");
        call = library.function<Call>("g_dbus_connection_call_sync");
        close_connection = library.function<CloseConnection>("g_dbus_connection_close_sync");
        new_strv = library.function<NewStrv>("g_variant_new_strv");
        new_string = library.function<NewString>("g_variant_new_string");
        new_uint32 = library.function<NewUint32>("g_variant_new_uint32");
        new_tuple = library.function<NewTuple>("g_variant_new_tuple");
        child_value = library.function<ChildValue>("g_variant_get_child_value");
        get_strv = library.function<GetStrv>("g_variant_get_strv");
        variant_unref = library.function<Unref>("g_variant_unref");
        object_unref = library.function<Unref>("g_object_unref");
        error_free = library.function<Unref>("g_error_free");
        free = library.function<Unref>("g_free");
        if (!address_for_bus || !connection_for_address || !call || !close_connection || !new_strv ||
            !new_string || !new_uint32 || !new_tuple || !child_value || !get_strv || !variant_unref ||
            !object_unref || !error_free || !free) {
            // `loaded` looks at `call` alone, so clearing it makes a partly resolved table count
            // as not loaded, whichever function was absent.
            call = nullptr;
            failure = "GIO lacks a function of its D-Bus connections";
        }
    }

    bool loaded() const { return call != nullptr; }

    // The error's message, and the error released.
    std::string taken(GlibError* error, std::string_view otherwise) const {
        // Also covers a call that failed without setting an error: the caller's `otherwise` is
        // then the reason, and there is nothing to release.
        if (error == nullptr) return std::string(otherwise);
        std::string message = error->message != nullptr ? error->message : std::string(otherwise);
        error_free(error);
        return message;
    }
};

// The first call resolves the functions, and concurrent first callers wait for it. A failed load
// is kept too, so later calls report the same failure instead of trying again.
const DbusFunctions& dbus_functions() {
    // Never destroyed, as the library it points into.
    static const DbusFunctions* const functions = new DbusFunctions();
    return *functions;
}

// Whether the environment names a session bus. Without one, GIO would start a
// bus of its own with dbus-launch, which the launcher's process must not do.
bool session_bus_named() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A variable that is set but empty counts as absent, here and for the runtime folder below.
    if (address != nullptr && *address != '\0') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    struct stat status {};
    // With XDG_RUNTIME_DIR at "/run/user/1000" this looks for "/run/user/1000/bus". It must be a
    // socket, or a link to one; a plain file of that name does not count.
    return ::stat((std::string(runtime) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// A connection of our own to the session bus, closed and released with it.
class SessionConnection {
public:
    SessionConnection() = default;
    // Not copyable, since two owners of one pointer would close and release the connection twice.
    SessionConnection(const SessionConnection&) = delete;
    SessionConnection& operator=(const SessionConnection&) = delete;
    ~SessionConnection() {
        // A connection that was never made needs no GLib, so destroying an unused object does not
        // load it.
        if (connection_ == nullptr) return;
        const DbusFunctions& dbus = dbus_functions();
        GlibError* ignored = nullptr;
        // Closing does not give up the reference, so the release below is still needed. A failure
        // to close changes nothing for the caller, but its error is allocated and has to be freed.
        dbus.close_connection(connection_, nullptr, &ignored);
        if (ignored != nullptr) dbus.error_free(ignored);
        dbus.object_unref(connection_);
    }

    // The connection, made on the first call; nothing, with why, when there is none.
    std::pair<void*, std::string> get() {
        // Later calls reuse the open connection. Every failure below leaves `connection_` null, so
        // the next call tries again from the start.
        if (connection_ != nullptr) return {connection_, {}};
        const DbusFunctions& dbus = dbus_functions();
        if (!dbus.loaded()) return {nullptr, dbus.failure};
        // This has to come before the address is asked for, because that request is what could
        // make GIO start a bus.
        if (!session_bus_named()) return {nullptr, "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)"};
        GlibError* error = nullptr;
        char* address = dbus.address_for_bus(SESSION_BUS, nullptr, &error);
        if (address == nullptr) return {nullptr, dbus.taken(error, "no session bus")};
        connection_ = dbus.connection_for_address(address, CLIENT_OF_A_MESSAGE_BUS, nullptr, nullptr, &error);
        // The address string belongs to the caller and is no longer needed, whether or not the
        // connection was made.
        dbus.free(address);
        if (connection_ == nullptr) return {nullptr, dbus.taken(error, "cannot connect to the session bus")};
        return {connection_, {}};
    }

private:
    // Owned: one reference, held from the first successful `get` until destruction.
    void* connection_ = nullptr;
};

// Calls the thumbnailer's `method` with `parameters` (a floating value, taken);
// the reply, or why there is none.
std::pair<void*, std::string> call_thumbnailer(void* connection, const char* method, void* parameters,
                                               const char* reply_type, int timeout_ms) {
    const DbusFunctions& dbus = dbus_functions();
    GlibError* error = nullptr;
    // The call blocks until a reply, an error or the timeout. It takes over floating parameters
    // even when it fails, so callers release only the reply, with `variant_unref`.
    void* reply = dbus.call(connection, THUMBNAILER_SERVICE, THUMBNAILER_PATH, THUMBNAILER_SERVICE, method,
                            parameters, reply_type, CALL_FLAGS_NONE, timeout_ms, nullptr, &error);
    if (reply == nullptr) return {nullptr, dbus.taken(error, "the thumbnailer did not answer")};
    return {reply, {}};
}

// Turns each request into one blocking Queue call, keeping a single connection open between
// requests.
class SessionBusThumbnailer final : public ThumbnailerService {
public:
    std::optional<std::string> queue(const std::vector<std::string>& uris,
                                     const std::vector<std::string>& types) override {
        const auto [connection, failure] = connection_.get();
        // Returning before any value is built means that no floating value is left without an
        // owner.
        if (connection == nullptr) return failure;
        const DbusFunctions& dbus = dbus_functions();
        // These pointers borrow from `uris` and `types`; GLib copies the texts when it builds the
        // arrays. The lengths are passed along, so no closing null pointer is needed.
        std::vector<const char*> uri_texts, type_texts;
        for (const std::string& uri : uris) uri_texts.push_back(uri.c_str());
        for (const std::string& type : types) type_texts.push_back(type.c_str());
        // Queue's arguments in the order of its signature, "(asassu)": URIs, their MIME types,
        // flavour, scheduler, and the handle of a request to replace. The values are floating and
        // the tuple takes them over, so none is released here.
        void* const parameters[] = {
            dbus.new_strv(uri_texts.data(), static_cast<long>(uri_texts.size())),
            dbus.new_strv(type_texts.data(), static_cast<long>(type_texts.size())),
            dbus.new_string("normal"),
            dbus.new_string("default"),
            dbus.new_uint32(0),  // no earlier request to take back
        };
        const auto [reply, error] = call_thumbnailer(connection, "Queue", dbus.new_tuple(parameters, 5),
                                                     QUEUE_REPLY, QUEUE_TIMEOUT_MS);
        if (reply == nullptr) return error;
        // The reply carries the new request's handle, which is not kept; arriving at all is what
        // counts as success.
        dbus.variant_unref(reply);
        return std::nullopt;
    }

private:
    SessionConnection connection_;
};

}  // namespace

// Neither loads GLib nor connects; both wait for the first `queue`.
std::unique_ptr<ThumbnailerService> session_bus_thumbnailer() { return std::make_unique<SessionBusThumbnailer>(); }

std::variant<std::vector<std::string>, std::string> thumbnailer_flavours(std::chrono::milliseconds timeout) {
    // A connection for this one question, closed on every return path.
    SessionConnection connection;
    const auto [open, failure] = connection.get();
    if (open == nullptr) return failure;
    const DbusFunctions& dbus = dbus_functions();
    const auto [reply, error] = call_thumbnailer(open, "GetFlavors", nullptr, FLAVOURS_REPLY,
                                                 static_cast<int>(timeout.count()));
    if (reply == nullptr) return error;
    // Child 0 of "(as)" is the array itself, returned with a reference of its own to be released.
    void* list = dbus.child_value(reply, 0);
    unsigned long count = 0;
    const char** names = dbus.get_strv(list, &count);
    // The names are copied first because their characters live inside `list`. `get_strv` allocates
    // only the array of pointers, so that array is freed and the strings in it are not.
    std::vector<std::string> flavours(names, names + count);
    dbus.free(names);
    dbus.variant_unref(list);
    dbus.variant_unref(reply);
    return flavours;
}

}  // namespace trovex::thumbnails
