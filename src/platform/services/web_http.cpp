#include "platform/services/web_http.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The numbers the page reports for HttpError.
static_assert(static_cast<int>(topple::HttpError::None) == 0);
// The script below writes these as literals, such as fail(2, ...) for a timeout, so a changed enum
// must stop the build.
static_assert(static_cast<int>(topple::HttpError::NoNetwork) == 1);
static_assert(static_cast<int>(topple::HttpError::Timeout) == 2);
static_assert(static_cast<int>(topple::HttpError::TooLarge) == 3);
static_assert(static_cast<int>(topple::HttpError::BadAddress) == 4);
static_assert(static_cast<int>(topple::HttpError::Failed) == 5);
static_assert(static_cast<int>(topple::HttpError::BadPicture) == 6);

}  // namespace

// One fetch per request. Everything the page knows of a fetch is kept in
// Module.toppleFetches[slot] (its cancel function) until it ends; it
// reports once, through topple_web_http_done, unless cancelled.
// The JavaScript passes through the C preprocessor: its empty strings are
// written "" and its patterns have no quotes or backslash classes.
// clang-format off
// A picture is decoded by the browser once its size, read from the file's
// header, is within the limits, and handed over as RGBA pixels.
// createImageBitmap decodes off the page's thread; reading the pixels back
// (drawing the bitmap on a canvas, getImageData: some 30 ms for 1536x1536
// on two cores) is done in a worker of the page's own where the browser has
// OffscreenCanvas there, made with the first picture and kept, so the
// game's frames only take the pixels over. Where it has not (or the worker
// cannot run), on the page's thread as before.
EM_JS(void, topple_fetch_start, (int slot, const char* url, int text, double connectMs, double totalMs,
                                 double maxBytes, int picture, int maxSide, double maxPixels), {
    var live = Module.toppleFetches || (Module.toppleFetches = {});
    var address = UTF8ToString(url);
    var controller = new AbortController();
    var timers = [];
    var done = false;
    var end = function () {
        done = true;
        timers.forEach(clearTimeout);
        delete live[slot];
    };
    // `bytes`: the body, or a picture's pixels followed by its levels' (an
    // array of them). A picture is handed to the game in a task of its own
    // after the one that copies it in, so that no one task does both.
    var finish = function (status, error, bytes, message, width, height) {
        if (done) return;
        end();
        var parts = !bytes ? [] : Array.isArray(bytes) ? bytes : [bytes];
        var size = 0, at = 0;
        parts.forEach(function (p) { size += p.length; });
        if (size) {
            at = Module.ccall('topple_web_http_alloc', 'number', ['number'], [size]);
            if (at) {
                var to = at;
                parts.forEach(function (p) { HEAPU8.set(p, to); to += p.length; });
            } else { status = 0; error = 5; size = 0; message = 'no memory for the answer'; }
        }
        var report = function () {
            Module.ccall('topple_web_http_done', null,
                         ['number', 'number', 'number', 'number', 'number', 'string', 'number', 'number'],
                         [slot, status, error, at, size, message, width || 0, height || 0]);
        };
        if (width && size) setTimeout(report, 0);
        else report();
    };
    var fail = function (error, message) {
        if (done) return;
        finish(0, error, null, message);
        controller.abort();
    };
    live[slot] = function () {
        if (done) return;
        end();
        controller.abort();
    };

    var request;
    try {
        if (!/^https?:$/.test(new URL(address).protocol)) throw new Error('scheme');
        request = new Request(address, {
            method: 'GET', credentials: 'omit', redirect: 'follow', signal: controller.signal
        });
    } catch (e) {
        fail(4, 'the address cannot be requested');
        return;
    }
    // Width and height from a PNG's IHDR or a JPEG's start-of-frame; null
    // for anything else.
    var pictureSize = function (b) {
        var be = function (i) { return (b[i] << 8) | b[i + 1]; };
        if (b.length >= 24 && b[0] === 0x89 && b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47)
            return [((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19]) >>> 0,
                    ((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]) >>> 0];
        if (b.length < 4 || b[0] !== 0xff || b[1] !== 0xd8) return null;
        for (var i = 2; i + 9 < b.length;) {
            if (b[i] !== 0xff) return null;
            var marker = b[i + 1];
            if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc)
                return [be(i + 7), be(i + 5)];
            i += 2 + be(i + 2);
        }
        return null;
    };
    // The page's picture reader: a worker that decodes a file, reads its
    // pixels back on an OffscreenCanvas and makes its levels, answering
    // {job, width, height, parts: the pixels, then each level's} (the
    // buffers handed over, not copied), {job, failed} or {job,
    // unsupported}; null where there can be none.
    var pictureReader = function () {
        if (Module.topplePictureReader !== undefined) return Module.topplePictureReader;
        var reader = null;
        try {
            if (typeof Worker === 'function' && typeof OffscreenCanvas === 'function' && typeof Blob === 'function') {
                var work = function () {
                    self.onmessage = function (e) {
                        var m = e.data;
                        if (typeof OffscreenCanvas !== 'function' || typeof createImageBitmap !== 'function') {
                            self.postMessage({ job: m.job, unsupported: true });
                            return;
                        }
                        createImageBitmap(m.file, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
                            .then(function (bitmap) {
                                var w = bitmap.width, h = bitmap.height;
                                var context = new OffscreenCanvas(w, h).getContext('2d');
                                if (!context) {
                                    bitmap.close();
                                    self.postMessage({ job: m.job, unsupported: true });
                                    return;
                                }
                                context.drawImage(bitmap, 0, 0);
                                bitmap.close();
                                var pixels = new Uint8Array(context.getImageData(0, 0, w, h).data.buffer);
                                var parts = [pixels];
                                // The levels, as the native decoder makes them (picture.cpp's Halve).
                                for (var lw = w, lh = h, from = pixels; Math.max(lw, lh) >= 256;) {
                                    var ow = (lw + 1) >> 1, oh = (lh + 1) >> 1, to = new Uint8Array(ow * oh * 4);
                                    for (var y = 0; y < oh; y++) {
                                        var rows = [2 * y * lw * 4, Math.min(2 * y + 1, lh - 1) * lw * 4];
                                        for (var x = 0; x < ow; x++) {
                                            var cols = [2 * x * 4, Math.min(2 * x + 1, lw - 1) * 4];
                                            var a = 0, r = 0, g = 0, b = 0;
                                            for (var i = 0; i < 4; i++) {
                                                var p = rows[i >> 1] + cols[i & 1], pa = from[p + 3];
                                                a += pa;
                                                r += from[p] * pa;
                                                g += from[p + 1] * pa;
                                                b += from[p + 2] * pa;
                                            }
                                            var o = (y * ow + x) * 4;
                                            if (a) {
                                                to[o] = Math.floor((r + (a >> 1)) / a);
                                                to[o + 1] = Math.floor((g + (a >> 1)) / a);
                                                to[o + 2] = Math.floor((b + (a >> 1)) / a);
                                            }
                                            to[o + 3] = (a + 2) >> 2;
                                        }
                                    }
                                    parts.push(to);
                                    lw = ow;
                                    lh = oh;
                                    from = to;
                                }
                                self.postMessage({ job: m.job, width: w, height: h, parts: parts },
                                                 parts.map(function (p) { return p.buffer; }));
                            }, function () { self.postMessage({ job: m.job, failed: true }); });
                    };
                };
                var source = new Blob(['(' + work.toString() + ')()'], { type: 'text/javascript' });
                reader = { worker: new Worker(URL.createObjectURL(source)), next: 1, waiting: {} };
                var answer = function (job, m) {
                    var waiting = reader.waiting[job];
                    delete reader.waiting[job];
                    if (waiting) waiting(m);
                };
                reader.worker.onmessage = function (e) { answer(e.data.job, e.data); };
                // A worker that cannot start (a page that forbids them):
                // every picture it holds, and every later one, on the page.
                reader.worker.onerror = function () {
                    Module.topplePictureReader = null;
                    Object.keys(reader.waiting).forEach(function (job) { answer(job, { unsupported: true }); });
                };
            }
        } catch (e) {
            reader = null;
        }
        Module.topplePictureReader = reader;
        return reader;
    };
    var decode = function (status, bytes) {
        var size = pictureSize(bytes);
        if (!size) { fail(6, 'the picture is neither PNG nor JPEG'); return; }
        if (!(size[0] > 0 && size[1] > 0 && size[0] <= maxSide && size[1] <= maxSide && size[0] * size[1] <= maxPixels)) {
            fail(6, 'the picture is ' + size[0] + 'x' + size[1] + ' pixels, over the limit');
            return;
        }
        var file = new Blob([bytes]);
        var onPage = function () {
            return createImageBitmap(file, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
                .then(function (bitmap) {
                    if (done) { bitmap.close(); return; }
                    var w = bitmap.width, h = bitmap.height, canvas;
                    if (typeof OffscreenCanvas === 'function') canvas = new OffscreenCanvas(w, h);
                    else { canvas = document.createElement('canvas'); canvas.width = w; canvas.height = h; }
                    var context = canvas.getContext('2d');
                    context.drawImage(bitmap, 0, 0);
                    bitmap.close();
                    var pixels = context.getImageData(0, 0, w, h).data;
                    finish(status, 0, new Uint8Array(pixels.buffer, pixels.byteOffset, pixels.length), "", w, h);
                }, function () { fail(6, 'the browser cannot decode the picture'); });
        };
        var reader = pictureReader();
        if (!reader) return onPage();
        var job = reader.next++;
        reader.waiting[job] = function (m) {
            if (m.unsupported) {
                Module.topplePictureReader = null;
                onPage();
            } else if (m.failed) {
                fail(6, 'the browser cannot decode the picture');
            } else {
                finish(status, 0, m.parts, "", m.width, m.height);
            }
        };
        reader.worker.postMessage({ job: job, file: file });
    };
    var connect = setTimeout(function () { fail(2, 'no answer within ' + connectMs + ' ms'); }, connectMs);
    timers.push(connect);
    timers.push(setTimeout(function () { fail(2, 'the answer took longer than ' + totalMs + ' ms'); }, totalMs));

    fetch(request).then(function (response) {
        clearTimeout(connect);
        if (done) return;
        // The browser follows redirects and shows only the final address:
        // it is held to the first address's rule (https, or http to this
        // machine); a hop from an https page to plain http is already
        // blocked by the browser as mixed content.
        var final = null;
        try { final = new URL(response.url); } catch (e) {}
        var quad = final ? final.hostname.split('.') : [];
        var loopback = final && (final.hostname === 'localhost' || final.hostname === '[::1]' ||
                                 (quad.length === 4 && quad[0] === '127' && quad.every(function (n) {
                                     return n.length > 0 && n.length <= 3 && String(+n) === n && +n <= 255;
                                 })));
        if (!final || !(final.protocol === 'https:' || (final.protocol === 'http:' && loopback))) {
            fail(4, 'the answer came from an address that is neither https nor http to this machine');
            return;
        }
        var reader = response.body ? response.body.getReader() : null;
        var chunks = [], total = 0;
        var read = function () {
            if (!reader || done) return Promise.resolve();
            return reader.read().then(function (r) {
                if (done || r.done) return;
                total += r.value.byteLength;
                if (total > maxBytes) {
                    fail(3, 'the answer is larger than ' + maxBytes + ' bytes');
                    return;
                }
                chunks.push(r.value);
                return read();
            });
        };
        return read().then(function () {
            if (done) return;
            var bytes = new Uint8Array(total), at = 0;
            chunks.forEach(function (c) { bytes.set(c, at); at += c.byteLength; });
            if (text) {
                // The text by the charset the reply names, handed over as UTF-8.
                var m = /charset *= *\x22?([^\x22; ]+)/i.exec(response.headers.get('content-type') || "");
                var decoder;
                try { decoder = new TextDecoder(m ? m[1] : 'utf-8'); } catch (e) { decoder = new TextDecoder('utf-8'); }
                bytes = new TextEncoder().encode(decoder.decode(bytes));
            }
            if (picture && response.ok) return decode(response.status, bytes);
            finish(response.status, 0, bytes, "");
        });
    }).catch(function (e) {
        if (done) return;
        if (e && e.name === 'TypeError') fail(1, 'the server cannot be reached');
        else fail(5, 'the download failed' + (e && e.name ? ' (' + e.name + ')' : ""));
    });
});
EM_JS(void, topple_fetch_cancel, (int slot), {
    var live = Module.toppleFetches || {};
    if (live[slot]) live[slot]();
});
// clang-format on

namespace topple {

namespace {
// The backend pointer isn't owned; it stays valid because the backend's destructor removes its own
// entries.
struct LiveFetch {
    WebHttpBackend* backend;
    HttpRequestId id;
    PictureLimits picture;  // for a picture, which arrives as RGBA pixels
};
// Every fetch started and not yet reported or cancelled, by the page's number.
std::map<int, LiveFetch>& LiveFetches() {
    static std::map<int, LiveFetch> fetches;
    return fetches;
}
// Numbers run from 1 to 0x7fffffff and then start again at 1, skipping those in use, so a new
// fetch can't take over the entry of a running one.
int NextFetchNumber() {
    static int next = 0;
    do {
        next = next == 0x7fffffff ? 1 : next + 1;
    } while (LiveFetches().count(next));
    return next;
}
// The body comes from std::malloc in topple_web_http_alloc, so it must go back through std::free
// and not delete.
struct FreeBody {
    void operator()(uint8_t* p) const { std::free(p); }
};
}  // namespace

struct WebFetchReply {
    static void Deliver(int fetch, int status, int error, std::unique_ptr<uint8_t, FreeBody> body, size_t size,
                        const char* message, int width, int height) {
        auto it = LiveFetches().find(fetch);
        if (it == LiveFetches().end()) return;  // cancelled: the answer is dropped
        const LiveFetch live = it->second;
        LiveFetches().erase(it);
        HttpResult r;
        r.error = error >= 0 && error <= static_cast<int>(HttpError::BadPicture) ? static_cast<HttpError>(error)
                                                                                   : HttpError::Failed;
        if (r.error == HttpError::None) {
            r.status = status;
            std::vector<uint8_t> bytes;
            if (width > 0 && height > 0) {
                // The pixels, then (from the page's picture reader) each
                // level's, one after another.
                const size_t whole = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
                std::vector<PictureLevel> smaller;
                if (body && size > whole) {
                    size_t at = whole;
                    for (const auto& [w, h] : PictureLevelSizes(width, height)) {
                        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
                        if (at + n > size) break;
                        smaller.push_back({w, h, std::vector<uint8_t>(body.get() + at, body.get() + at + n)});
                        at += n;
                    }
                    if (at != size) smaller.clear();  // not the levels of this size: refused below
                }
                if (body) bytes.assign(body.get(), body.get() + std::min(size, whole));
                if (size > whole && smaller.empty()) bytes.clear();
                std::string why;
                r.picture = PictureFromRgba(width, height, std::move(bytes), live.picture, why, std::move(smaller));
                if (!r.picture) {
                    r.error = HttpError::BadPicture;
                    r.status = 0;
                    r.message = why;
                }
            } else {
                if (body && size) bytes.assign(body.get(), body.get() + size);
                r.body = std::move(bytes);
            }
        } else {
            r.message = message && *message ? message : HttpErrorName(r.error);
        }
        live.backend->Finish(live.id, std::move(r));
    }
};

WebHttpBackend::~WebHttpBackend() {
    // The numbers are collected first, since erasing inside the loop would invalidate its
    // iterator.
    std::vector<int> mine;
    for (const auto& [fetch, live] : LiveFetches())
        if (live.backend == this) mine.push_back(fetch);
    for (int fetch : mine) {
        LiveFetches().erase(fetch);
        topple_fetch_cancel(fetch);
    }
}

void WebHttpBackend::Get(HttpRequestId id, const HttpGet& request) {
    if (!IsHttpUrl(request.url)) {
        HttpResult r;
        r.error = HttpError::BadAddress;
        r.message = "only http and https addresses are requested";
        // Refused before a table entry exists, so the result is reported from within Get and there
        // is nothing to cancel.
        Report(id, std::move(r));
        return;
    }
    const int fetch = NextFetchNumber();
    // Known before the page starts: it may answer at once.
    LiveFetches()[fetch] = LiveFetch{this, id, request.picture};
    const HttpLimits& limits = request.limits;
    const PictureLimits& picture = request.picture;
    // Byte and pixel limits cross as doubles because an int parameter holds 32 bits; a double is
    // exact up to 2^53.
    topple_fetch_start(fetch, request.url.c_str(), request.body == HttpBody::Text ? 1 : 0,
                       TimeoutMilliseconds(limits.connectTimeoutSeconds), TimeoutMilliseconds(limits.totalTimeoutSeconds),
                       static_cast<double>(limits.maxBytes), request.body == HttpBody::Picture ? 1 : 0,
                       picture.maxSide, static_cast<double>(picture.maxPixels));
}

void WebHttpBackend::Cancel(HttpRequestId id) {
    for (auto it = LiveFetches().begin(); it != LiveFetches().end(); ++it) {
        // The id alone isn't enough, as the table is shared and another backend may use the same
        // id. An id that isn't found leaves everything as it is.
        if (it->second.backend != this || it->second.id != id) continue;
        const int fetch = it->first;
        LiveFetches().erase(it);
        topple_fetch_cancel(fetch);
        return;
    }
}

size_t WebHttpBackend::transferCount() const {
    size_t n = 0;
    for (const auto& [fetch, live] : LiveFetches()) n += live.backend == this;
    return n;
}

}  // namespace topple

// The page's side of a finished fetch: the body (or a picture's RGBA
// pixels, width by height) in memory from topple_web_http_alloc, now the
// game's.
extern "C" EMSCRIPTEN_KEEPALIVE void* topple_web_http_alloc(int size) {
    return size > 0 ? std::malloc(static_cast<size_t>(size)) : nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE void topple_web_http_done(int fetch, int status, int error, uint8_t* body, int size,
                                                          const char* message, int width, int height) {
    // Takes ownership before anything else, so the body is freed on every path, also when Deliver
    // drops the answer of a cancelled fetch.
    std::unique_ptr<uint8_t, topple::FreeBody> owned(body);
    topple::WebFetchReply::Deliver(fetch, status, error, std::move(owned), size > 0 ? static_cast<size_t>(size) : 0,
                                   message, width, height);
}

#endif  // __EMSCRIPTEN__
