// The queue is written by one thread and read by the band threads: a stroke and its style are complete
// before the count that makes them visible is raised (release), and neither store grows in place while
// bands read it, so a band never sees half a stroke.
#include "Platform/WideStrokeQueue.h"

#include "Platform/BandThreads.h"

#include <algorithm>
#include <array>
#include <deque>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

enum class Kind : std::uint8_t { segment, arc, mask, polygon };

// One cache line each: the walk writes a stroke's line while bands read the one before.
struct alignas(64) Stroke {
    double g[5]; // a segment's ends, an arc's centre, radius, start and sweep, a mask's place and opacity
    std::uint32_t style;
    Kind kind;
    int top, bottom;  // the device rows it may set
    const void* data; // a mask, or a polygon's corners
};

struct Style {
    WideSegmentTarget target;
    WideSegmentPen pen;
};

constexpr size_t kMaxStrokes = 1 << 16;
constexpr size_t kMaxStyles = 1 << 12;
// Pixels of work from which band threads take over: waking them costs more than a little drawing.
constexpr double kBandedWork = 60000;
constexpr int kMinBandRows = 16;
// Strokes made visible to the bands at a time.
constexpr size_t kPublishEvery = 32;
constexpr size_t kWakeEvery = 1024;
constexpr size_t kWriteAhead = 8;
// How long a band waits awake for the next strokes before it sleeps. The walk hands them over every few
// microseconds; a band asleep costs the walk a wake-up, which on a virtual machine is a trip through the
// host: long enough to keep the bands awake through a redraw.
constexpr std::chrono::microseconds kSpin{200};

void Draw(const Stroke& s, const WideSegmentTarget& target, const WideSegmentPen& pen) {
    switch (s.kind) {
    case Kind::segment:
        DrawWideSegment(target, pen, s.g[0], s.g[1], s.g[2], s.g[3]);
        break;
    case Kind::arc:
        DrawWideArc(target, pen, s.g[0], s.g[1], s.g[2], s.g[3], s.g[4]);
        break;
    case Kind::mask:
        DrawCoverageMask(target, pen.colour, int(s.g[2]), *static_cast<const CoverageMask*>(s.data),
                         int(s.g[0]), int(s.g[1]));
        break;
    case Kind::polygon:
        DrawConvexPolygon(target, pen.colour, static_cast<const double*>(s.data), int(s.g[0]));
        break;
    }
}

// Asks for a cache line to be written soon. The bands read every stroke of the last redraw, so the
// line of the next is shared with their cores: without it each new stroke waits for them to let go.
inline void WillWrite(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p, 1);
#endif
}

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

bool SameStyle(const Style& a, const WideSegmentTarget& t, const WideSegmentPen& pen) {
    return a.target.bits == t.bits && a.target.pixelsPerRow == t.pixelsPerRow &&
           a.target.clipLeft == t.clipLeft && a.target.clipTop == t.clipTop &&
           a.target.clipRight == t.clipRight && a.target.clipBottom == t.clipBottom &&
           a.pen.colour == pen.colour && a.pen.halfWidth == pen.halfWidth && a.pen.roundCaps == pen.roundCaps;
}

} // namespace

struct WideStrokeQueue::State {
    std::unique_ptr<Stroke[]> strokes{new Stroke[kMaxStrokes]};
    std::vector<Style> styles;                              // capacity kMaxStyles
    std::vector<std::shared_ptr<const CoverageMask>> masks; // held until drawn
    // Polygons' corners; a deque keeps each where it is while more are added and bands read them.
    std::deque<std::array<double, 2 * kMaxConvexCorners>> polygons;
    // The bands, once started.
    bool banded = false;
    int bands = 0;
    std::vector<int> tops;
    // What the bands spin on has a cache line of its own: the walk writes its counts at every stroke,
    // and sharing a line with them made each of those writes wait for the bands' copies to go.
    alignas(64) std::atomic<size_t> published{0};
    std::atomic<bool> closed{false};
    std::atomic<int> sleepers{0};
    std::mutex lock;
    std::condition_variable more;
    alignas(64) size_t count = 0; // strokes written
    double work = 0;
    size_t woken = 0; // the count when sleeping bands were last woken

    State() { styles.reserve(kMaxStyles); }

    // Settles when the stores are full, so that the next stroke fits.
    void Room(const WideSegmentTarget& t, const WideSegmentPen& pen) {
        if (count == kMaxStrokes || (styles.size() == kMaxStyles && !SameStyle(styles.back(), t, pen)))
            Settle();
    }

    void Add(const WideSegmentTarget& t, const WideSegmentPen& pen, int imageRows, const Stroke& stroke,
             double work) {
        Room(t, pen);
        if (styles.empty() || !SameStyle(styles.back(), t, pen)) styles.push_back(Style{t, pen});
        if (count + kWriteAhead < kMaxStrokes) WillWrite(&strokes[count + kWriteAhead]);
        Stroke& s = strokes[count++];
        s = stroke;
        s.style = std::uint32_t(styles.size() - 1);
        this->work += work;
        if (!banded && this->work >= kBandedWork) StartBanded(imageRows);
        if (banded && count - published.load(std::memory_order_relaxed) >= kPublishEvery) Publish();
    }

    // The count and the sleepers are both sequentially consistent: a band about to sleep either sees
    // the new count or is seen asleep and woken.
    // Sleeping bands are woken only for a good share of work: each wake-up is a system call here and
    // a thread switch there.
    void Publish() {
        published.store(count);
        if (count - woken >= kWakeEvery && sleepers.load() > 0) {
            woken = count;
            std::lock_guard<std::mutex> held(lock);
            more.notify_all();
        }
    }

    // Bands of equal height over the image: the strokes to come are not known yet.
    void StartBanded(int imageRows) {
        const int wanted = std::min(BandThreadCount() - 1, imageRows / kMinBandRows);
        if (wanted < 2) return;
        tops.assign(size_t(wanted) + 1, 0);
        for (int b = 0; b <= wanted; ++b)
            tops[size_t(b)] = int(std::int64_t(imageRows) * b / wanted);
        published.store(0, std::memory_order_relaxed);
        closed.store(false, std::memory_order_relaxed);
        woken = 0;
        bands = wanted;
        banded = StartBands(wanted, [this](int band) { DrawBand(band); });
        if (banded) Publish();
    }

    void DrawBand(int band) {
        const int top = tops[size_t(band)], bottom = tops[size_t(band) + 1];
        size_t done = 0;
        for (;;) {
            const size_t upTo = published.load(std::memory_order_acquire);
            for (; done < upTo; ++done) {
                const Stroke& s = strokes[done];
                if (s.bottom < top || s.top >= bottom) continue;
                const Style& style = styles[s.style];
                WideSegmentTarget t = style.target;
                t.clipTop = std::max(t.clipTop, top);
                t.clipBottom = std::min(t.clipBottom, bottom);
                Draw(s, t, style.pen);
            }
            if (closed.load(std::memory_order_acquire) && done == published.load(std::memory_order_acquire))
                return;
            // A wait awake for the next strokes, then sleep until they come.
            bool arrived = false;
            const auto until = std::chrono::steady_clock::now() + kSpin;
            for (int spin = 1; !arrived; ++spin) {
                Pause();
                arrived = published.load(std::memory_order_acquire) != done ||
                          closed.load(std::memory_order_acquire);
                if (spin % 64 == 0 && std::chrono::steady_clock::now() > until) break;
            }
            if (arrived) continue;
            std::unique_lock<std::mutex> held(lock);
            sleepers.fetch_add(1);
            more.wait(held, [&] { return published.load() != done || closed.load(); });
            sleepers.fetch_sub(1);
        }
    }

    void Settle() {
        if (banded) {
            published.store(count, std::memory_order_release);
            {
                std::lock_guard<std::mutex> held(lock);
                closed.store(true, std::memory_order_release);
                more.notify_all();
            }
            FinishBands();
            banded = false;
        } else {
            for (size_t i = 0; i < count; ++i) {
                const Stroke& s = strokes[i];
                const Style& style = styles[s.style];
                Draw(s, style.target, style.pen);
            }
        }
        count = 0;
        work = 0;
        styles.clear();
        masks.clear();
        polygons.clear();
    }
};

namespace {

// Queues of contexts that ended, for the next: a window's context lives for one redraw, and its
// stores are megabytes.
std::mutex gSpareLock;
std::vector<std::unique_ptr<WideStrokeQueue::State>> gSpare;

} // namespace

WideStrokeQueue::WideStrokeQueue() = default;

WideStrokeQueue::~WideStrokeQueue() {
    if (!state_) return;
    Settle();
    std::lock_guard<std::mutex> held(gSpareLock);
    if (gSpare.size() < 2) gSpare.push_back(std::move(state_));
}

bool WideStrokeQueue::Empty() const {
    return !state_ || state_->count == 0;
}

void WideStrokeQueue::Settle() {
    if (state_ && state_->count > 0) state_->Settle();
}

WideStrokeQueue::State& WideStrokeQueue::Ready() {
    if (!state_) {
        std::lock_guard<std::mutex> held(gSpareLock);
        if (!gSpare.empty()) {
            state_ = std::move(gSpare.back());
            gSpare.pop_back();
        }
    }
    if (!state_) state_ = std::make_unique<State>();
    return *state_;
}

namespace {

// The rows a stroke reaching `reach` rows either side of [low, high] may set, cut to the target's clip;
// false when it sets none.
bool Rows(const WideSegmentTarget& t, double low, double high, double reach, int* top, int* bottom) {
    low -= reach, high += reach;
    if (!(high >= t.clipTop && low < t.clipBottom) || t.clipLeft >= t.clipRight) return false;
    *top = int(std::max<double>(t.clipTop, std::floor(low)));
    *bottom = int(std::min<double>(t.clipBottom - 1, std::ceil(high)));
    return *top <= *bottom;
}

} // namespace

void WideStrokeQueue::AddSegment(const WideSegmentTarget& target, const WideSegmentPen& pen, int imageRows,
                                 double x1, double y1, double x2, double y2) {
    const double reach = pen.halfWidth + 1.5;
    Stroke s{{x1, y1, x2, y2, 0}, 0, Kind::segment, 0, 0, nullptr};
    if (!Rows(target, std::min(y1, y2), std::max(y1, y2), reach, &s.top, &s.bottom)) return;
    const double length = std::min(std::fabs(x2 - x1) + std::fabs(y2 - y1), 1e7);
    Ready().Add(target, pen, imageRows, s, (length + 2 * reach) * (2 * pen.halfWidth + 2));
}

void WideStrokeQueue::AddArc(const WideSegmentTarget& target, const WideSegmentPen& pen, int imageRows,
                             double cx, double cy, double radius, double start, double sweep) {
    const double reach = pen.halfWidth + 1.5;
    Stroke s{{cx, cy, radius, start, sweep}, 0, Kind::arc, 0, 0, nullptr};
    if (!Rows(target, cy - radius, cy + radius, reach, &s.top, &s.bottom)) return;
    const double length = std::min(std::fabs(sweep), 2 * M_PI) * std::min(radius, 1e7);
    Ready().Add(target, pen, imageRows, s, (length + 2 * reach) * (2 * pen.halfWidth + 2));
}

void WideStrokeQueue::AddMask(const WideSegmentTarget& target, std::uint32_t colour, int opacity,
                              int imageRows, std::shared_ptr<const CoverageMask> mask, int x, int y) {
    if (!mask || mask->width <= 0 || mask->height <= 0) return;
    Stroke s{{double(x), double(y), double(opacity), 0, 0}, 0, Kind::mask, 0, 0, mask.get()};
    const double top = double(y) + mask->top;
    if (!Rows(target, top, top + mask->height - 1, 0, &s.top, &s.bottom)) return;
    State& state = Ready();
    const WideSegmentPen pen{colour, 0, false};
    state.Add(target, pen, imageRows, s, double(s.bottom - s.top + 1) * (mask->width + 2));
    // Held from here to the settle that draws it (Add may have settled what came before).
    if (state.masks.empty() || state.masks.back() != mask) state.masks.push_back(std::move(mask));
}

void WideStrokeQueue::AddPolygon(const WideSegmentTarget& target, std::uint32_t colour, int imageRows,
                                 const double* xy, int corners) {
    if (corners < 3 || corners > kMaxConvexCorners) return;
    double low = 1e300, high = -1e300, left = 1e300, right = -1e300;
    for (int i = 0; i < corners; ++i) {
        low = std::min(low, xy[2 * i + 1]), high = std::max(high, xy[2 * i + 1]);
        left = std::min(left, xy[2 * i]), right = std::max(right, xy[2 * i]);
    }
    Stroke s{{double(corners), 0, 0, 0, 0}, 0, Kind::polygon, 0, 0, nullptr};
    if (!Rows(target, low, high, 1, &s.top, &s.bottom)) return;
    State& state = Ready();
    const double width = std::min(right - left, 1e7) + 2;
    const WideSegmentPen pen{colour, 0, false};
    // Room first: the settle that makes it would clear the corners kept here.
    state.Room(target, pen);
    std::array<double, 2 * kMaxConvexCorners>& kept = state.polygons.emplace_back();
    std::copy(xy, xy + 2 * corners, kept.begin());
    s.data = kept.data();
    state.Add(target, pen, imageRows, s, double(s.bottom - s.top + 1) * width);
}
