/*
 * Plays one camera with one stream grabber in memory, so that a capture sequence can run without
 * hardware. The methods work out a result code from the current state, and nearly all pass it
 * through enter, which logs the call and lets an injected result replace it; most then change
 * state only if the final code is pylon_ok. An image travels from buffers_ (registered memory)
 * through queued_ to ready_, moved on by AcquisitionStart or a cancel and taken out by
 * PylonStreamGrabberRetrieveResult. Calls must nest: initialize, create, open, open the grabber,
 * prepare, register and queue, then undo these in reverse.
 */
#include "platform/pylon/pylon_simulator.h"

#include "foundation/string_list_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
namespace pylon_simulator_unit {

// Each kind of object has one fixed handle, and the values differ, so a handle of the wrong kind
// fails the plain comparison in the checks. Buffers and callback registrations take theirs from
// running counters instead.
constexpr pylon_handle device_handle = 1;
constexpr pylon_handle device_info_handle = 2;
constexpr pylon_handle device_node_map = 3;
constexpr pylon_handle transport_node_map = 4;
constexpr pylon_handle grabber_handle = 5;
constexpr pylon_handle wait_handle = 6;
constexpr pylon_handle heartbeat_node = 7;

constexpr int64_t heartbeat_minimum = 500;
// The GainRaw at which the scene is drawn with factor 1: 320 gives 1.0, 640 gives 2.0 and the
// maximum of 1023 about 3.2.
constexpr int64_t gain_reference = 320;
constexpr int64_t gain_maximum = 1023;

// Indexes, sizes and handles share this form in the argument texts that are logged.
QString number(uint64_t value) { return QString::number(value); }

}  // namespace pylon_simulator_unit
}  // namespace

using namespace pylon_simulator_unit;

pylon_simulator::pylon_simulator()
{
    // The order matters, as properties are read by index as well as by name: index 0 is FullName
    // and index 4 is SerialNumber.
    device_info = {{"FullName", "Simulated GigE camera#192.168.1.20:3956"},
                   {"FriendlyName", "GigE camera (21503642)"},
                   {"VendorName", "Basler"},
                   {"ModelName", "GigE-640 simulated"},
                   {"SerialNumber", "21503642"},
                   {"DeviceClass", "BaslerGigE"},
                   {"IpAddress", "192.168.1.20"}};
    // Of these, PylonDeviceSetIntegerFeatureInt32 accepts GainRaw and GevSCPSPacketSize; the
    // others can be read but not set through it.
    integer_features = {{"GainRaw", 0},         {"GevSCPSPacketSize", 576}, {"Width", 640},
                        {"Height", 480},        {"PayloadSize", 640 * 480}};
    text_features = {{"PixelFormat", "Mono16"}, {"AcquisitionMode", "SingleFrame"}};
}

// Records each name asked for, even from this const method, then denies those listed in
// missing_exports, which plays a library file that lacks an entry point.
bool pylon_simulator::exports(const QString& entry_point) const
{
    asked_exports.append(entry_point);
    return !missing_exports.contains(entry_point);
}

// An injected result wins over check_result in both directions, so callers must act on the
// returned code and not on the check they passed in. The error text changes on failure only; a
// later success leaves the last failure readable through GenApiGetLastErrorMessage.
int32_t pylon_simulator::enter(const char* call, const QString& arguments, int32_t check_result,
                               const char* error_text)
{
    const std::optional<int32_t> injected = calls.log_call(QLatin1String(call), arguments);
    const int32_t result = injected ? *injected : check_result;
    if (result != pylon_ok)
        last_error_ = injected ? QByteArray("Injected error in ") + call : QByteArray(error_text);
    return result;
}

// A wrong handle or a device not created is reported ahead of a removal. Being open is not tested
// here: methods that need an open camera look at device_open first and answer pylon_error_access
// if it is closed, whatever the handle.
int32_t pylon_simulator::check_device(pylon_handle device) const
{
    if (device != device_handle || !created_)
        return pylon_error_invalid_handle;
    return removed_ ? pylon_error_removed : pylon_ok;
}

// The grabber counterpart of check_device: once the camera is removed, the calls that use it fail
// with pylon_error_removed even though the grabber is still open.
int32_t pylon_simulator::check_grabber(pylon_handle grabber) const
{
    if (grabber != grabber_handle || !grabber_open)
        return pylon_error_invalid_handle;
    return removed_ ? pylon_error_removed : pylon_ok;
}

// size goes in as the buffer's capacity and comes out as the bytes needed, terminator included, on
// success and on pylon_error_buffer_too_small alike. A caller can therefore pass a null buffer
// first to learn the size: the name "SerialNumber" has 12 characters, so size becomes 13. Nothing
// is written if the text does not fit whole.
int32_t pylon_simulator::copy_text(const QByteArray& text, char* buffer, size_t& size)
{
    const size_t needed = static_cast<size_t>(text.size()) + 1;
    if (buffer == nullptr || size < needed) {
        size = needed;
        return pylon_error_buffer_too_small;
    }
    // Copying needed bytes takes in the terminating zero, which QByteArray keeps behind its data.
    std::memcpy(buffer, text.constData(), needed);
    size = needed;
    return pylon_ok;
}

int32_t pylon_simulator::PylonInitialize()
{
    initialized_ = true;
    return enter("PylonInitialize", QString(), pylon_ok);
}

int32_t pylon_simulator::PylonEnumerateDevices(size_t& count)
{
    const int32_t result = enter("PylonEnumerateDevices", QString(), initialized_ ? pylon_ok : pylon_error_access,
                                 "The library is not initialized");
    // The count is set on failure too, so a caller never reads a stale number.
    count = result == pylon_ok ? camera_count : 0;
    return result;
}

int32_t pylon_simulator::PylonTerminate()
{
    initialized_ = false;
    return enter("PylonTerminate", QString(), pylon_ok);
}

int32_t pylon_simulator::PylonCreateDeviceByIndex(size_t index, pylon_handle& device)
{
    // Both a missing PylonInitialize and an index at or above camera_count end in
    // pylon_error_out_of_range.
    const int32_t result = enter("PylonCreateDeviceByIndex", number(index),
                                 initialized_ && index < camera_count ? pylon_ok : pylon_error_out_of_range,
                                 "No camera at that index");
    if (result != pylon_ok)
        return result;
    // Creating the device also ends an earlier removal, so a camera taken away by remove_camera
    // can be used again. The handle is the same for every index.
    created_ = true;
    removed_ = false;
    device = device_handle;
    return result;
}

// A second open without a close is refused with pylon_error_access, as for a camera already in
// use. The access mode is logged but has no effect on the outcome.
int32_t pylon_simulator::PylonDeviceOpen(pylon_handle device, int32_t access_mode)
{
    int32_t check = check_device(device);
    if (check == pylon_ok && device_open)
        check = pylon_error_access;
    const int32_t result = enter("PylonDeviceOpen", number(device) + QStringLiteral(", ") + QString::number(access_mode),
                                 check, "The camera cannot be opened");
    if (result == pylon_ok)
        device_open = true;
    return result;
}

int32_t pylon_simulator::PylonDeviceFeatureFromString(pylon_handle device, const QByteArray& name,
                                                      const QByteArray& value)
{
    int32_t check = device_open ? check_device(device) : pylon_error_access;
    // The text features that can be set and their values. An unknown name and an unknown value
    // both give pylon_error_invalid_argument; testing for end() first keeps choice->second from
    // being read when the name was not found.
    static const std::map<QByteArray, QList<QByteArray>> choices{
        {"PixelFormat", {"Mono8", "Mono16"}}, {"AcquisitionMode", {"Continuous", "SingleFrame"}}};
    const auto choice = choices.find(name);
    if (check == pylon_ok && (choice == choices.end() || !choice->second.contains(value)))
        check = pylon_error_invalid_argument;
    const int32_t result = enter("PylonDeviceFeatureFromString",
                                 QString::fromLatin1(name) + QStringLiteral(", ") + QString::fromLatin1(value), check,
                                 "No such feature or value");
    if (result == pylon_ok) {
        text_features[name] = value;
        // The payload follows from the pixel format and must be kept in step with it, since a grab
        // compares it with the buffer size. 640 x 480 pixels take 307200 bytes in Mono8 and twice
        // that, 614400, in Mono16.
        integer_features["PayloadSize"] = integer_features["Width"] * integer_features["Height"] *
                                          (text_features["PixelFormat"] == "Mono16" ? 2 : 1);
    }
    return result;
}

int32_t pylon_simulator::PylonDeviceSetIntegerFeatureInt32(pylon_handle device, const QByteArray& name, int32_t value)
{
    int32_t check = device_open ? check_device(device) : pylon_error_access;
    if (check == pylon_ok) {
        // Limits are inclusive: a gain of 1023 passes and 1024 is out of range. Any other feature,
        // known or not, is treated as not writable and gives pylon_error_access rather than
        // pylon_error_invalid_argument.
        if (name == "GainRaw")
            check = value >= 0 && value <= gain_maximum ? pylon_ok : pylon_error_out_of_range;
        else if (name == "GevSCPSPacketSize")
            check = value >= 220 && value <= 9000 ? pylon_ok : pylon_error_out_of_range;
        else
            check = pylon_error_access;
    }
    const int32_t result = enter("PylonDeviceSetIntegerFeatureInt32",
                                 QString::fromLatin1(name) + QStringLiteral(", ") + QString::number(value), check,
                                 "The feature is not writable or the value out of range");
    if (result == pylon_ok)
        integer_features[name] = value;
    return result;
}

int32_t pylon_simulator::PylonDeviceGetIntegerFeatureInt32(pylon_handle device, const QByteArray& name, int32_t& value)
{
    int32_t check = device_open ? check_device(device) : pylon_error_access;
    const auto found = integer_features.find(name);
    if (check == pylon_ok && found == integer_features.end())
        check = pylon_error_invalid_argument;
    const int32_t result = enter("PylonDeviceGetIntegerFeatureInt32", QString::fromLatin1(name), check,
                                 "No such integer feature");
    // The stored 64-bit value is narrowed to the 32 bits of this call. On failure value keeps what
    // the caller had in it.
    if (result == pylon_ok)
        value = static_cast<int32_t>(found->second);
    return result;
}

int32_t pylon_simulator::PylonDeviceGetStreamGrabber(pylon_handle device, size_t channel, pylon_handle& grabber)
{
    // There is a single stream, so channel 0 is the one accepted. Getting the grabber does not
    // open it; that takes PylonStreamGrabberOpen.
    int32_t check = device_open ? check_device(device) : pylon_error_access;
    if (check == pylon_ok && channel != 0)
        check = pylon_error_out_of_range;
    const int32_t result = enter("PylonDeviceGetStreamGrabber", number(channel), check, "No such stream channel");
    if (result == pylon_ok)
        grabber = grabber_handle;
    return result;
}

int32_t pylon_simulator::PylonStreamGrabberOpen(pylon_handle grabber)
{
    // With the camera closed the grabber handle counts as invalid; with the grabber already open
    // the answer is pylon_error_access.
    const int32_t check = grabber != grabber_handle || !device_open ? pylon_error_invalid_handle
                          : grabber_open                           ? pylon_error_access
                                                                   : pylon_ok;
    const int32_t result = enter("PylonStreamGrabberOpen", QString(), check, "The stream grabber cannot be opened");
    if (result == pylon_ok)
        grabber_open = true;
    return result;
}

int32_t pylon_simulator::PylonStreamGrabberGetWaitObject(pylon_handle grabber, pylon_handle& wait_object)
{
    const int32_t result = enter("PylonStreamGrabberGetWaitObject", QString(), check_grabber(grabber));
    if (result == pylon_ok)
        wait_object = wait_handle;
    return result;
}

// Sets how many buffers may be registered at once. PylonStreamGrabberRegisterBuffer compares
// against it, so with a count of 2 the third registration is refused.
int32_t pylon_simulator::PylonStreamGrabberSetMaxNumBuffer(pylon_handle grabber, size_t count)
{
    const int32_t result = enter("PylonStreamGrabberSetMaxNumBuffer", number(count), check_grabber(grabber));
    if (result == pylon_ok)
        max_buffers_ = count;
    return result;
}

// Sets the largest size a single registration may have; a buffer of exactly this size is still
// accepted.
int32_t pylon_simulator::PylonStreamGrabberSetMaxBufferSize(pylon_handle grabber, size_t size)
{
    const int32_t result = enter("PylonStreamGrabberSetMaxBufferSize", number(size), check_grabber(grabber));
    if (result == pylon_ok)
        max_buffer_size_ = size;
    return result;
}

// Opens the way for registering buffers, which is refused until this has succeeded.
// PylonStreamGrabberFinishGrab or closing the grabber ends that state.
int32_t pylon_simulator::PylonStreamGrabberPrepareGrab(pylon_handle grabber)
{
    const int32_t result = enter("PylonStreamGrabberPrepareGrab", QString(), check_grabber(grabber));
    if (result == pylon_ok)
        grab_prepared_ = true;
    return result;
}

// Keeps the caller's pointer, not a copy: PylonDeviceExecuteCommandFeature writes the image
// straight into this memory, so it must stay valid while the buffer is registered. State is
// checked before arguments, so an unprepared grabber or a full table gives pylon_error_access even
// for a null buffer.
int32_t pylon_simulator::PylonStreamGrabberRegisterBuffer(pylon_handle grabber, uint8_t* buffer, size_t size,
                                                          pylon_handle& buffer_handle)
{
    int32_t check = check_grabber(grabber);
    if (check == pylon_ok && (!grab_prepared_ || buffers_.size() >= max_buffers_))
        check = pylon_error_access;
    if (check == pylon_ok && (buffer == nullptr || size == 0 || size > max_buffer_size_))
        check = pylon_error_invalid_argument;
    const int32_t result =
        enter("PylonStreamGrabberRegisterBuffer", number(size), check, "The buffer cannot be registered");
    if (result != pylon_ok)
        return result;
    // Handles count upward and are not handed out again after a buffer is deregistered, so an old
    // handle does not come to mean a new buffer.
    buffer_handle = next_buffer_handle_++;
    buffers_.push_back({buffer_handle, buffer, size});
    return result;
}

// Puts a registered buffer at the end of the line for the next image. The context is not
// interpreted; it returns unchanged in the grab result, which lets the caller tell its buffers
// apart.
int32_t pylon_simulator::PylonStreamGrabberQueueBuffer(pylon_handle grabber, pylon_handle buffer_handle,
                                                       intptr_t context)
{
    int32_t check = check_grabber(grabber);
    const bool known = std::any_of(buffers_.begin(), buffers_.end(),
                                   [buffer_handle](const registered_buffer& b) { return b.handle == buffer_handle; });
    if (check == pylon_ok && !known)
        check = pylon_error_invalid_handle;
    const int32_t result = enter("PylonStreamGrabberQueueBuffer", QString::number(context), check,
                                 "The buffer is not registered");
    if (result == pylon_ok)
        queued_.emplace_back(buffer_handle, context);
    return result;
}

// AcquisitionStart makes one image at once, inside the call, and puts it in ready_; it fills the
// buffer queued first. The AcquisitionMode feature is not consulted, so even in Continuous each
// further image needs another start. AcquisitionStop is accepted and changes nothing.
int32_t pylon_simulator::PylonDeviceExecuteCommandFeature(pylon_handle device, const QByteArray& name)
{
    int32_t check = device_open ? check_device(device) : pylon_error_access;
    if (check == pylon_ok && name != "AcquisitionStart" && name != "AcquisitionStop")
        check = pylon_error_invalid_argument;
    const int32_t result = enter("PylonDeviceExecuteCommandFeature", QString::fromLatin1(name), check,
                                 "No such command");
    // With no buffer queued, or with grabs set to time out, the command itself still succeeds. The
    // caller notices only when waiting, as nothing new has reached ready_; in the timed-out case
    // the buffer also stays queued.
    if (result != pylon_ok || name != "AcquisitionStart" || queued_.empty() || next_grabs == grab_outcome::timed_out)
        return result;
    const auto [handle, context] = queued_.front();
    queued_.erase(queued_.begin());
    // The result is used without a test for end(): the check in PylonStreamGrabberQueueBuffer
    // admits registered handles only, and the one in PylonStreamGrabberDeregisterBuffer refuses a
    // buffer that is still queued.
    const auto buffer = std::find_if(buffers_.begin(), buffers_.end(),
                                     [handle](const registered_buffer& b) { return b.handle == handle; });
    pylon_grab_result made;
    made.buffer_handle = handle;
    made.context = context;
    made.buffer = buffer->memory;
    made.size_x = static_cast<int32_t>(integer_features["Width"]);
    made.size_y = static_cast<int32_t>(integer_features["Height"]);
    made.pixel_type = text_features["PixelFormat"] == "Mono8" ? pylon_pixel_type::mono8 : pylon_pixel_type::mono16;
    made.payload_size = static_cast<int32_t>(integer_features["PayloadSize"]);
    // A buffer too small for the payload gives a failed grab instead of a write past its end. A
    // buffer of 307200 bytes, for instance, fails once Mono16 has raised the payload to 614400.
    // The command still returns its own success; the failure is in the result's status and error
    // code.
    if (next_grabs == grab_outcome::failed || static_cast<size_t>(made.payload_size) > buffer->size) {
        made.status = pylon_grab_status::failed;
        made.error_code = pylon_error_io;
    } else {
        made.status = pylon_grab_status::grabbed;
        // The scene is drawn with one byte per pixel, so it is for mono8 alone. A mono16 grab
        // leaves the memory as it was.
        if (made.pixel_type == pylon_pixel_type::mono8)
            fill_with_scene(buffer->memory, made.size_x, made.size_y);
    }
    // Failed grabs are queued as well, so their buffer returns to the caller through
    // PylonStreamGrabberRetrieveResult like a good one.
    ready_.push_back(made);
    return result;
}

// A linear congruential step in wrapping unsigned arithmetic: the same starting state gives the
// same noise. The low eight bits are dropped because in such generators they repeat after very
// short periods.
uint32_t pylon_simulator::next_random()
{
    random_state_ = random_state_ * 1664525u + 1013904223u;
    return random_state_ >> 8;
}

// Draws a bright round spot in the middle of a background that rises from left to right. Rows
// follow each other without padding, so memory must hold width x height bytes. At 640 x 480 the
// centre is (320, 240) and the radius 0.1 x 480 + 1 = 49 pixels; at that distance from the centre
// the spot has fallen to about 37 % of spot_height.
void pylon_simulator::fill_with_scene(uint8_t* memory, int64_t width, int64_t height)
{
    const double gain = static_cast<double>(integer_features["GainRaw"]) / gain_reference;
    const double cx = 0.5 * static_cast<double>(width);
    const double cy = 0.5 * static_cast<double>(height);
    // The added 1 keeps the radius from shrinking to almost nothing in a tiny image, where the
    // divisions below would blow up.
    const double radius = 0.1 * static_cast<double>(std::min(width, height)) + 1.0;
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x) {
            const double dx = (static_cast<double>(x) - cx) / radius;
            const double dy = (static_cast<double>(y) - cy) / radius;
            // Goes from 20 in the left column to just under 80 in the right one; the middle column
            // of a 640 pixel row has 20 + 60 x 320 / 640 = 50.
            const double background = 20.0 + 60.0 * static_cast<double>(x) / static_cast<double>(width);
            // The remainder runs from 0 to 2000, which maps to -1 to 1 in steps of 0.001 before it
            // is scaled by noise_amplitude.
            const double noise = noise_amplitude * (static_cast<double>(next_random() % 2001) / 1000.0 - 1.0);
            // Gain acts on background and spot but not on the noise, so with GainRaw at 0 the
            // noise is all that remains.
            const double value = gain * (background + spot_height * std::exp(-(dx * dx + dy * dy))) + noise;
            // The clamp has to come before the cast: a strong gain takes values above 255 and
            // noise can take them below 0, and converting such a double to uint8_t is undefined.
            // Bright areas therefore saturate at 255.
            memory[y * width + x] = static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0, 255.0));
        }
}

// Answers at once without sleeping; the timeout is only logged. A timeout shows as pylon_ok with
// is_ready false, so callers must look at both. The result stays in ready_ until it is retrieved,
// and a removed camera does not make the wait fail while the grabber is open.
int32_t pylon_simulator::PylonWaitObjectWait(pylon_handle wait_object, uint32_t timeout_ms, bool& is_ready)
{
    const int32_t result = enter("PylonWaitObjectWait", QString::number(timeout_ms),
                                 wait_object == wait_handle && grabber_open ? pylon_ok : pylon_error_invalid_handle,
                                 "No such wait object");
    is_ready = result == pylon_ok && !ready_.empty();
    return result;
}

// Hands out results oldest first and removes each from ready_, which frees its buffer to be queued
// again or deregistered. An empty ready_ is no error: the code is pylon_ok, is_ready is false and
// result is left alone.
int32_t pylon_simulator::PylonStreamGrabberRetrieveResult(pylon_handle grabber, pylon_grab_result& result,
                                                          bool& is_ready)
{
    const int32_t code = enter("PylonStreamGrabberRetrieveResult", QString(), check_grabber(grabber));
    is_ready = code == pylon_ok && !ready_.empty();
    if (is_ready) {
        result = ready_.front();
        ready_.erase(ready_.begin());
    }
    return code;
}

int32_t pylon_simulator::PylonStreamGrabberCancelGrab(pylon_handle grabber)
{
    const int32_t result = enter("PylonStreamGrabberCancelGrab", QString(), check_grabber(grabber));
    if (result != pylon_ok)
        return result;
    // Buffers still waiting come back as canceled results, in the order they were queued and
    // behind those already finished. The caller has to retrieve them all before the buffers can be
    // deregistered. They carry handle, context and status, but no image.
    for (const auto& [handle, context] : queued_) {
        pylon_grab_result canceled;
        canceled.buffer_handle = handle;
        canceled.context = context;
        canceled.status = pylon_grab_status::canceled;
        ready_.push_back(canceled);
    }
    queued_.clear();
    return result;
}

int32_t pylon_simulator::PylonStreamGrabberDeregisterBuffer(pylon_handle grabber, pylon_handle buffer_handle)
{
    int32_t check = check_grabber(grabber);
    const auto found = std::find_if(buffers_.begin(), buffers_.end(),
                                    [buffer_handle](const registered_buffer& b) { return b.handle == buffer_handle; });
    // A buffer is in use while it waits for an image and also while its result has not been
    // retrieved. Letting it go earlier would leave an entry in queued_ or ready_ that refers to
    // memory the caller may already have freed.
    const bool pending = std::any_of(queued_.begin(), queued_.end(), [buffer_handle](const auto& q) {
        return q.first == buffer_handle;
    }) || std::any_of(ready_.begin(), ready_.end(), [buffer_handle](const pylon_grab_result& r) {
        return r.buffer_handle == buffer_handle;
    });
    if (check == pylon_ok && (found == buffers_.end() || pending))
        check = pylon_error_access;
    const int32_t result = enter("PylonStreamGrabberDeregisterBuffer", QString(), check,
                                 "The buffer is unknown or still in use");
    if (result == pylon_ok)
        buffers_.erase(found);
    return result;
}

int32_t pylon_simulator::PylonStreamGrabberFinishGrab(pylon_handle grabber)
{
    // Every buffer must be deregistered first. The full order is cancel, retrieve until nothing is
    // ready, deregister each buffer, finish, close.
    int32_t check = check_grabber(grabber);
    if (check == pylon_ok && !buffers_.empty())
        check = pylon_error_access;
    const int32_t result = enter("PylonStreamGrabberFinishGrab", QString(), check, "Buffers are still registered");
    if (result == pylon_ok)
        grab_prepared_ = false;
    return result;
}

int32_t pylon_simulator::PylonStreamGrabberClose(pylon_handle grabber)
{
    // Tests the handle and the open flag directly instead of using check_grabber, so the grabber
    // can still be closed after the camera was removed.
    const int32_t result = enter("PylonStreamGrabberClose", QString(),
                                 grabber == grabber_handle && grabber_open ? pylon_ok : pylon_error_invalid_handle);
    if (result == pylon_ok) {
        grabber_open = false;
        grab_prepared_ = false;
        // Results not yet retrieved are dropped here, so none can turn up after the grabber is
        // opened again.
        queued_.clear();
        ready_.clear();
    }
    return result;
}

int32_t pylon_simulator::PylonDeviceClose(pylon_handle device)
{
    // As with the grabber, removal does not stand in the way of closing.
    const int32_t result = enter("PylonDeviceClose", QString(),
                                 device == device_handle && device_open ? pylon_ok : pylon_error_invalid_handle);
    if (result == pylon_ok)
        device_open = false;
    return result;
}

int32_t pylon_simulator::PylonDestroyDevice(pylon_handle device)
{
    // An open camera cannot be destroyed; PylonDeviceClose has to come first. Afterwards
    // check_device rejects the handle until the device is created anew.
    const int32_t result = enter("PylonDestroyDevice", QString(),
                                 device == device_handle && created_ && !device_open ? pylon_ok
                                                                                     : pylon_error_invalid_handle);
    if (result == pylon_ok)
        created_ = false;
    return result;
}

int32_t pylon_simulator::PylonDeviceRegisterRemovalCallback(pylon_handle device, pylon_removal_callback callback,
                                                            pylon_handle& registration)
{
    // A closed camera or an empty callback gives pylon_error_invalid_argument. Refusing empty
    // callbacks matters because remove_camera calls each one without testing it.
    const int32_t result = enter("PylonDeviceRegisterRemovalCallback", QString(),
                                 device_open && callback ? check_device(device) : pylon_error_invalid_argument);
    if (result != pylon_ok)
        return result;
    const std::lock_guard<std::mutex> lock(callbacks_mutex_);
    registration = next_registration_++;
    callbacks_[registration] = std::move(callback);
    return result;
}

int32_t pylon_simulator::PylonDeviceDeregisterRemovalCallback(pylon_handle device, pylon_handle registration)
{
    // The lock covers both the lookup and the erase, so the entry cannot change in between.
    // Neither removal nor closing prevents deregistering; the handle and a known registration are
    // enough.
    const std::lock_guard<std::mutex> lock(callbacks_mutex_);
    const bool known = callbacks_.count(registration) != 0;
    const int32_t result = enter("PylonDeviceDeregisterRemovalCallback", QString(),
                                 device == device_handle && known ? pylon_ok : pylon_error_invalid_handle);
    if (result == pylon_ok)
        callbacks_.erase(registration);
    return result;
}

// Plays the unplugging of the camera. Callbacks run on the calling thread, after removed_ is set,
// so a callback that uses the camera already gets pylon_error_removed.
void pylon_simulator::remove_camera()
{
    std::map<pylon_handle, pylon_removal_callback> to_call;
    {
        const std::lock_guard<std::mutex> lock(callbacks_mutex_);
        removed_ = true;
        // The callbacks are copied and then called with the lock released. A callback may register
        // or deregister, which takes the same non-recursive mutex and would deadlock if it were
        // still held.
        to_call = callbacks_;
    }
    for (const auto& [registration, callback] : to_call)
        callback(device_handle);
}

int32_t pylon_simulator::PylonDeviceGetTLNodeMap(pylon_handle device, pylon_handle& node_map)
{
    // Needs a created camera but not an open one, unlike PylonDeviceGetNodeMap.
    const int32_t result = enter("PylonDeviceGetTLNodeMap", QString(), check_device(device));
    if (result == pylon_ok)
        node_map = transport_node_map;
    return result;
}

int32_t pylon_simulator::GenApiNodeMapGetNode(pylon_handle node_map, const QByteArray& name, pylon_handle& node)
{
    // HeartbeatTimeout in the transport node map is the one node that can be found; the camera's
    // own node map serves for saving features and has no nodes to look up.
    const int32_t result = enter("GenApiNodeMapGetNode", QString::fromLatin1(name),
                                 node_map == transport_node_map && name == "HeartbeatTimeout" ? pylon_ok
                                                                                               : pylon_error_invalid_argument,
                                 "No such node");
    if (result == pylon_ok)
        node = heartbeat_node;
    return result;
}

int32_t pylon_simulator::GenApiIntegerGetValue(pylon_handle node, int64_t& value)
{
    const int32_t result =
        enter("GenApiIntegerGetValue", QString(), node == heartbeat_node ? pylon_ok : pylon_error_invalid_handle);
    if (result == pylon_ok)
        value = heartbeat_timeout;
    return result;
}

int32_t pylon_simulator::GenApiIntegerSetValueInt32(pylon_handle node, int32_t value)
{
    int32_t check = node == heartbeat_node ? pylon_ok : pylon_error_invalid_handle;
    // The minimum itself is allowed: 500 is stored, while 499 is out of range and leaves the old
    // timeout in place. There is no upper limit besides that of int32_t.
    if (check == pylon_ok && value < heartbeat_minimum)
        check = pylon_error_out_of_range;
    const int32_t result = enter("GenApiIntegerSetValueInt32", QString::number(value), check, "Value out of range");
    if (result == pylon_ok)
        heartbeat_timeout = value;
    return result;
}

int32_t pylon_simulator::PylonDeviceGetDeviceInfo(pylon_handle device, pylon_handle& info)
{
    const int32_t result = enter("PylonDeviceGetDeviceInfo", QString(), check_device(device));
    if (result == pylon_ok)
        info = device_info_handle;
    return result;
}

int32_t pylon_simulator::PylonGetDeviceInfoHandle(size_t index, pylon_handle& info)
{
    // Works from the index alone, so the properties can be read after PylonInitialize without
    // creating the camera. Every index leads to the same device information.
    const int32_t result = enter("PylonGetDeviceInfoHandle", number(index),
                                 initialized_ && index < camera_count ? pylon_ok : pylon_error_out_of_range,
                                 "No camera at that index");
    if (result == pylon_ok)
        info = device_info_handle;
    return result;
}

int32_t pylon_simulator::PylonDeviceInfoGetNumProperties(pylon_handle info, size_t& count)
{
    const int32_t result = enter("PylonDeviceInfoGetNumProperties", QString(),
                                 info == device_info_handle ? pylon_ok : pylon_error_invalid_handle);
    if (result == pylon_ok)
        count = device_info.size();
    return result;
}

int32_t pylon_simulator::PylonDeviceInfoGetPropertyName(pylon_handle info, size_t index, char* buffer, size_t& size)
{
    const int32_t result = enter("PylonDeviceInfoGetPropertyName", number(index),
                                 info != device_info_handle     ? pylon_error_invalid_handle
                                 : index >= device_info.size() ? pylon_error_out_of_range
                                                               : pylon_ok,
                                 "No such property");
    // The log shows the call as successful even if copy_text then finds the buffer too small; that
    // code goes to the caller but does not alter the last error text.
    return result == pylon_ok ? copy_text(device_info[index].first, buffer, size) : result;
}

int32_t pylon_simulator::PylonDeviceInfoGetPropertyValueByName(pylon_handle info, const QByteArray& name, char* buffer,
                                                               size_t& size)
{
    const auto found = std::find_if(device_info.begin(), device_info.end(),
                                    [&name](const auto& property) { return property.first == name; });
    // The handle is judged before the name, and found->second is read further down only when the
    // final code is pylon_ok.
    const int32_t result = enter("PylonDeviceInfoGetPropertyValueByName", QString::fromLatin1(name),
                                 info != device_info_handle  ? pylon_error_invalid_handle
                                 : found == device_info.end() ? pylon_error_invalid_argument
                                                              : pylon_ok,
                                 "No such property");
    return result == pylon_ok ? copy_text(found->second, buffer, size) : result;
}

int32_t pylon_simulator::PylonDeviceInfoGetPropertyValueByIndex(pylon_handle info, size_t index, char* buffer,
                                                                size_t& size)
{
    const int32_t result = enter("PylonDeviceInfoGetPropertyValueByIndex", number(index),
                                 info != device_info_handle     ? pylon_error_invalid_handle
                                 : index >= device_info.size() ? pylon_error_out_of_range
                                                               : pylon_ok,
                                 "No such property");
    return result == pylon_ok ? copy_text(device_info[index].second, buffer, size) : result;
}

int32_t pylon_simulator::PylonDeviceGetNodeMap(pylon_handle device, pylon_handle& node_map)
{
    const int32_t result = enter("PylonDeviceGetNodeMap", QString(), device_open ? check_device(device) : pylon_error_access,
                                 "The camera is not open");
    if (result == pylon_ok)
        node_map = device_node_map;
    return result;
}

// Writes one feature per line as name, tab and value, such as Width, tab, 640. The camera's node
// map gives the text features followed by the integer ones, the transport map only the heartbeat
// timeout.
int32_t pylon_simulator::PylonFeaturePersistenceSave(pylon_handle node_map, const QString& file_name)
{
    QStringList lines;
    if (node_map == device_node_map) {
        for (const auto& [name, value] : text_features)
            lines.append(QString::fromLatin1(name) + QLatin1Char('\t') + QString::fromLatin1(value));
        for (const auto& [name, value] : integer_features)
            lines.append(QString::fromLatin1(name) + QLatin1Char('\t') + QString::number(value));
    } else if (node_map == transport_node_map) {
        lines.append(QStringLiteral("HeartbeatTimeout\t") + QString::number(heartbeat_timeout));
    }
    // Both known maps yield at least one line, so an empty list means the handle belongs to
    // neither. The file is written before enter is called because the outcome of saving is part of
    // the check.
    int32_t check = lines.isEmpty() ? pylon_error_invalid_handle : pylon_ok;
    if (check == pylon_ok && !save_string_list(lines, file_name))
        check = pylon_error_io;
    return enter("PylonFeaturePersistenceSave", file_name, check, "The features cannot be written");
}

// Does not go through enter: the query is not logged, cannot have an error injected and so cannot
// overwrite the very text it reports.
int32_t pylon_simulator::GenApiGetLastErrorMessage(char* buffer, size_t& size)
{
    return copy_text(last_error_, buffer, size);
}
