#include "lyrics/SyncLineReader.h"

#include "lyrics/ByteSearch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <memory_resource>
#include <optional>
#include <string>
#include <unordered_map>

namespace lyrics {

// Every pass takes the element X + "</sync>" that runs from the first "<sync " to the first
// "</sync>" and removes all its occurrences. Since "</sync>" cannot overlap itself and X holds
// none, every occurrence ends at a "</sync>" that stands in the body; so the body is kept as the
// list of "segments" between those markers, and an occurrence is a segment that ends with X.
// Removing it joins the segment's rest with the next segment, and a join can form a new
// "</sync>" (splitting the joined segment) or a new "<sync ". Segments are lists of pieces of
// the original body, so joins cost nothing, and the segments ending with X are found through
// hash indexes instead of by scanning: each pass costs about the length of X, which it removes.

namespace {

constexpr std::string_view kOpen = "<sync ";
constexpr std::string_view kClose = "</sync>";
constexpr std::size_t kNone = std::string_view::npos;

std::int64_t Index(std::string_view text, std::string_view what) {
    const std::size_t at = text.find(what);
    return at == kNone ? -1 : static_cast<std::int64_t>(at);
}

// Polynomial hashing modulo 2^61 - 1; hash(c + s) = c + 1 + B * hash(s). Every hash match is
// confirmed byte by byte, so collisions only cost time.
constexpr std::uint64_t kModulus = (std::uint64_t{1} << 61) - 1;
constexpr std::uint64_t kBase = 0x1F3D5B79A2C4E6F1 % kModulus;

std::uint64_t Prepend(unsigned char c, std::uint64_t hash) {
    __extension__ typedef unsigned __int128 Wide;
    const Wide product = static_cast<Wide>(hash) * kBase;
    std::uint64_t r = static_cast<std::uint64_t>(product & kModulus) +
                      static_cast<std::uint64_t>(product >> 61) + c + 1u;
    r = (r & kModulus) + (r >> 61);
    return r >= kModulus ? r - kModulus : r;
}

// Lists of (position, segment) by the length and hash of a text, in one open-addressing table:
// the start of a parse inserts one entry per "<sync ", and every entry is unlinked at most once.
class CStaticIndex {
public:
    struct Entry {
        std::size_t position;
        int segment;
        int key;
        int next = -1; // the next entry with the same key
    };

    void Reserve(std::size_t count) {
        std::size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        slots_.assign(size, -1);
        keys_.clear();
        entries_.clear();
        entries_.reserve(count);
        pending_.reserve(count);
    }

    // Entries are added in body order and linked by key once all are known, so that the
    // table's slots can be fetched ahead of use.
    void Add(std::size_t length, std::uint64_t hash, std::size_t position, int segment) {
        entries_.push_back({position, segment, -1, -1});
        pending_.push_back({length, hash, -1});
    }

    void Link() {
        constexpr std::size_t ahead = 8;
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            if (i + ahead < pending_.size())
                __builtin_prefetch(&slots_[SlotIndex(pending_[i + ahead])]);
            const Key& k = pending_[i];
            int& head = Slot(k.length, k.hash);
            if (head < 0) {
                head = static_cast<int>(keys_.size());
                keys_.push_back({k.length, k.hash, -1});
            }
            Entry& e = entries_[i];
            e.key = head;
            e.next = keys_[static_cast<std::size_t>(head)].first;
            keys_[static_cast<std::size_t>(head)].first = static_cast<int>(i);
        }
        pending_.clear();
        pending_.shrink_to_fit();
    }

    std::size_t size() const { return entries_.size(); }
    const Entry& entry(std::size_t index) const { return entries_[index]; }

    // Calls visit(entry) for each entry of the key; an entry for which it returns true is
    // unlinked.
    template <typename Visit> void Walk(std::size_t length, std::uint64_t hash, Visit visit) {
        if (!slots_.empty())
            WalkKey(Slot(length, hash), visit);
    }

    // The same for the key of a known entry, without hashing or probing.
    template <typename Visit> void WalkKey(int key, Visit visit) {
        if (key < 0)
            return;
        int* link = &keys_[static_cast<std::size_t>(key)].first;
        while (*link >= 0) {
            Entry& e = entries_[static_cast<std::size_t>(*link)];
            if (visit(e))
                *link = e.next;
            else
                link = &e.next;
        }
    }

private:
    struct Key {
        std::size_t length;
        std::uint64_t hash;
        int first;
    };

    std::size_t SlotIndex(const Key& k) const {
        return (k.hash ^ (k.length * 0x9E3779B97F4A7C15u)) & (slots_.size() - 1);
    }

    int& Slot(std::size_t length, std::uint64_t hash) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = SlotIndex({length, hash, -1});; i = (i + 1) & mask) {
            int& slot = slots_[i];
            if (slot < 0)
                return slot;
            const Key& k = keys_[static_cast<std::size_t>(slot)];
            if (k.length == length && k.hash == hash)
                return slot;
        }
    }

    std::vector<int> slots_;
    std::vector<Key> keys_;
    std::vector<Entry> entries_;
    std::vector<Key> pending_; // keys of the entries not linked yet
};

class CSyncLineReader {
public:
    explicit CSyncLineReader(std::string_view body);
    std::vector<CSyncLine> Run();

private:
    struct Piece {
        std::size_t begin;
        std::size_t end;
        std::size_t size() const { return end - begin; }
    };
    // All piece lists draw from one arena, so that making them costs little and they lie
    // together in memory; lists with the same arena splice in constant time.
    using Pieces = std::pmr::list<Piece>;

    struct Segment {
        explicit Segment(std::pmr::memory_resource* arena) : content(arena) {}
        Pieces content;
        std::size_t length = 0;
        std::size_t marker = kNone; // body position of its "</sync>"; none after the last
        bool original = true;       // its "</sync>" stands in the body as read
        bool irregular = false;     // checked directly on every pass
        bool alive = true;
        int prev = -1;
        int next = -1;
        std::size_t indexedTail = kNone; // begin of the last piece it is indexed under
        std::size_t firstEntry = 0;      // its "<sync "s in the static index, from the end
        std::size_t entryCount = 0;
        unsigned matchedIn = 0; // the pass that found it
    };

    // Text being joined: optionally the clean text in front, then pieces.
    struct Builder {
        explicit Builder(std::pmr::memory_resource* arena) : pieces(arena) {}
        Pieces pieces;
        std::size_t length = 0;
        bool withClean = false;
    };

    struct TailEntry {
        int segment;
        std::size_t begin;
    };

    void Materialize(const Pieces& pieces, std::string& out) const;
    std::string TailBytes(const Builder& b, std::size_t count) const;
    std::string HeadBytes(const Pieces& pieces, std::size_t count) const;
    std::size_t PositionFromBack(const Builder& b, std::size_t count) const;
    static void DropBack(Pieces& pieces, std::size_t& length, std::size_t count);
    static void DropFront(Pieces& pieces, std::size_t& length, std::size_t count);
    void DropBack(Builder& b, std::size_t count);
    bool EndsWith(const Segment& g, std::string_view x) const;

    // The static key of the first segment's text from `offset` when that text is original.
    int OwnKey(const Segment& head, std::size_t offset) const;
    void CollectMatches(std::string_view x, int key, unsigned pass, std::vector<int>& matched);
    void Remove(std::size_t length, std::vector<int>& matched);
    void RebuildRun(int start);
    void Append(Builder& b, Pieces& part, std::size_t partLength, int& linkTail);
    void Emit(Builder& b, std::size_t marker, int& linkTail);
    void IndexTail(int index);
    void FinishWithoutMarkers(std::string text);

    std::string_view body_;
    std::pmr::monotonic_buffer_resource arena_;
    std::deque<Segment> segments_;
    int first_ = 0;
    std::string clean_;   // text in front of the first segment's pieces that holds no "<sync "
    CStaticIndex static_; // every "<sync " by the text from it to its segment's end
    std::map<std::size_t, std::unordered_map<std::uint64_t, std::vector<TailEntry>>> tails_;
    std::vector<int> irregular_; // segments whose end is not indexed: checked on every pass
    std::vector<CSyncLine> lines_;
    std::vector<std::uint64_t> suffix_;
};

CSyncLineReader::CSyncLineReader(std::string_view body) : body_(body) {
    std::size_t syncs = 0;
    for (std::size_t at = 0; (at = body_.find(kOpen, at)) != kNone; at += kOpen.size())
        ++syncs;
    static_.Reserve(syncs);
    lines_.reserve(syncs);
    std::size_t from = 0;
    for (;;) {
        const std::size_t marker = body_.find(kClose, from);
        const std::size_t end = marker == kNone ? body_.size() : marker;
        const int index = static_cast<int>(segments_.size());
        Segment& g = segments_.emplace_back(&arena_);
        if (end > from)
            g.content.push_back({from, end});
        g.length = end - from;
        g.marker = marker;
        g.prev = index - 1;
        if (index > 0)
            segments_[static_cast<std::size_t>(index - 1)].next = index;
        if (marker == kNone)
            break;
        // Every "<sync " of the segment, keyed by the text from it to the segment's end.
        g.firstEntry = static_.size();
        std::uint64_t hash = 0;
        for (std::size_t j = end; j-- > from;) {
            hash = Prepend(static_cast<unsigned char>(body_[j]), hash);
            if (body_[j] == '<' && body_.compare(j, kOpen.size(), kOpen) == 0)
                static_.Add(end - j, hash, j, index);
        }
        g.entryCount = static_.size() - g.firstEntry;
        from = marker + kClose.size();
    }
    static_.Link();
}

std::vector<CSyncLine> CSyncLineReader::Run() {
    // Buffers kept across passes, so that a pass allocates next to nothing.
    std::string rest, window, x;
    std::vector<int> matched;
    for (unsigned pass = 1;; ++pass) {
        Segment& head = segments_[static_cast<std::size_t>(first_)];
        Materialize(head.content, rest);
        if (head.marker == kNone) {
            FinishWithoutMarkers(clean_ + rest);
            break;
        }
        // The clean text holds no "<sync ", but one may begin in its last five bytes.
        const std::size_t from = clean_.size() > 5 ? clean_.size() - 5 : 0;
        window.assign(clean_, from);
        window += rest;
        const std::size_t at = window.find(kOpen);
        if (at == kNone)
            break; // the first "<sync " lies after the first "</sync>": nothing to delimit
        const std::size_t s = from + at;
        const int key = s >= clean_.size() ? OwnKey(head, s - clean_.size()) : -1;
        if (s >= clean_.size()) {
            const std::size_t inRest = s - clean_.size();
            clean_.append(rest, 0, inRest);
            x.assign(rest, inRest);
        } else {
            x.assign(clean_, s);
            x += rest;
            clean_.resize(s);
        }
        head.content.clear();
        head.length = 0;
        x += kClose;
        lines_.push_back(SyncLineOfElement(x));
        x.resize(x.size() - kClose.size());
        CollectMatches(x, key, pass, matched);
        Remove(x.size(), matched);
    }
    return std::move(lines_);
}

int CSyncLineReader::OwnKey(const Segment& head, std::size_t offset) const {
    if (!head.original || head.content.size() != 1 || head.content.back().end != head.marker)
        return -1;
    const std::size_t position = head.content.front().begin + offset;
    for (std::size_t i = head.firstEntry; i < head.firstEntry + head.entryCount; ++i)
        if (static_.entry(i).position == position)
            return static_.entry(i).key;
    return -1;
}

void CSyncLineReader::CollectMatches(std::string_view x, int key, unsigned pass,
                                     std::vector<int>& matched) {
    const std::size_t length = x.size();
    // Hashes of x's last (length - i) bytes, needed unless x is known to be original text.
    std::vector<std::uint64_t>& suffix = suffix_;
    suffix.assign(length + 1, 0);
    if (key < 0 || !tails_.empty())
        for (std::size_t i = length; i-- > 0;)
            suffix[i] = Prepend(static_cast<unsigned char>(x[i]), suffix[i + 1]);

    matched.clear();
    auto take = [&](int index) {
        Segment& g = segments_[static_cast<std::size_t>(index)];
        if (g.matchedIn == pass)
            return;
        g.matchedIn = pass;
        matched.push_back(index);
    };

    // X inside the last piece of a segment whose "</sync>" is original.
    const auto visit = [&](const CStaticIndex::Entry& e) {
        const Segment& g = segments_[static_cast<std::size_t>(e.segment)];
        const bool valid = g.alive && !g.content.empty() && g.content.back().begin <= e.position &&
                           g.content.back().end == g.marker;
        const bool match = valid && body_.compare(e.position, length, x) == 0;
        if (match)
            take(e.segment);
        return match || !valid;
    };
    if (key >= 0)
        static_.WalkKey(key, visit);
    else
        static_.Walk(length, suffix[0], visit);

    // X longer than the last piece of a joined segment: the last piece is X's suffix.
    for (auto it = tails_.begin(); it != tails_.end() && it->first < length;) {
        auto& buckets = it->second;
        if (auto bt = buckets.find(suffix[length - it->first]); bt != buckets.end()) {
            std::vector<TailEntry>& entries = bt->second;
            for (std::size_t i = 0; i < entries.size();) {
                const TailEntry e = entries[i];
                const Segment& g = segments_[static_cast<std::size_t>(e.segment)];
                const bool valid =
                    g.alive && !g.content.empty() && g.content.back().begin == e.begin;
                const bool match = valid && g.length >= length && EndsWith(g, x);
                if (valid && !match) {
                    ++i;
                    continue;
                }
                if (match)
                    take(e.segment);
                entries[i] = entries.back();
                entries.pop_back();
            }
            if (entries.empty())
                buckets.erase(bt);
        }
        it = buckets.empty() ? tails_.erase(it) : std::next(it);
    }

    // Segments ended by a "</sync>" that a join formed.
    for (std::size_t i = 0; i < irregular_.size();) {
        const int index = irregular_[i];
        const Segment& g = segments_[static_cast<std::size_t>(index)];
        if (!g.alive) {
            irregular_[i] = irregular_.back();
            irregular_.pop_back();
            continue;
        }
        if (g.length >= length && EndsWith(g, x))
            take(index);
        ++i;
    }
}

void CSyncLineReader::Remove(std::size_t length, std::vector<int>& matched) {
    std::sort(matched.begin(), matched.end(), [this](int a, int b) {
        return segments_[static_cast<std::size_t>(a)].marker <
               segments_[static_cast<std::size_t>(b)].marker;
    });
    for (int index : matched) {
        Segment& g = segments_[static_cast<std::size_t>(index)];
        DropBack(g.content, g.length, length);
        g.alive = false;
    }
    segments_[static_cast<std::size_t>(first_)].alive = false;
    RebuildRun(first_);
    for (int index : matched) {
        const int prev = segments_[static_cast<std::size_t>(index)].prev;
        if (segments_[static_cast<std::size_t>(prev)].alive)
            RebuildRun(index);
    }
}

void CSyncLineReader::RebuildRun(int start) {
    // The dead segments from `start` on, then the live one that receives what is left of them.
    std::vector<int> run;
    int receiver = start;
    while (!segments_[static_cast<std::size_t>(receiver)].alive) {
        run.push_back(receiver);
        receiver = segments_[static_cast<std::size_t>(receiver)].next;
    }
    int linkTail = segments_[static_cast<std::size_t>(start)].prev;
    Builder b(&arena_);
    b.withClean = start == first_;
    Segment& lead = segments_[static_cast<std::size_t>(start)];
    b.pieces = std::move(lead.content);
    b.length = lead.length;
    for (std::size_t i = 1; i < run.size(); ++i) {
        Segment& g = segments_[static_cast<std::size_t>(run[i])];
        Append(b, g.content, g.length, linkTail);
    }
    Segment& r = segments_[static_cast<std::size_t>(receiver)];
    Append(b, r.content, r.length, linkTail);
    r.content = std::move(b.pieces);
    r.length = b.length;
    r.prev = linkTail;
    if (linkTail >= 0)
        segments_[static_cast<std::size_t>(linkTail)].next = receiver;
    if (b.withClean)
        first_ = receiver;
    IndexTail(receiver);
}

void CSyncLineReader::Append(Builder& b, Pieces& part, std::size_t partLength, int& linkTail) {
    for (;;) {
        // A "</sync>" formed by the join starts in the last six bytes before it.
        const std::string tail = TailBytes(b, kClose.size() - 1);
        const std::size_t i = (tail + HeadBytes(part, kClose.size() - 1)).find(kClose);
        if (i == kNone || i >= tail.size()) {
            b.length += partLength;
            b.pieces.splice(b.pieces.end(), part);
            return;
        }
        const std::size_t fromBuilder = tail.size() - i;
        const std::size_t marker = PositionFromBack(b, fromBuilder);
        DropBack(b, fromBuilder);
        DropFront(part, partLength, kClose.size() - fromBuilder);
        Emit(b, marker, linkTail);
    }
}

void CSyncLineReader::Emit(Builder& b, std::size_t marker, int& linkTail) {
    const int index = static_cast<int>(segments_.size());
    Segment& g = segments_.emplace_back(&arena_);
    g.content = std::move(b.pieces);
    g.length = b.length;
    g.marker = marker;
    g.original = false;
    g.irregular = true;
    g.prev = linkTail;
    if (linkTail >= 0)
        segments_[static_cast<std::size_t>(linkTail)].next = index;
    linkTail = index;
    if (b.withClean)
        first_ = index;
    irregular_.push_back(index);
    b.pieces = Pieces(&arena_);
    b.length = 0;
    b.withClean = false;
}

void CSyncLineReader::IndexTail(int index) {
    Segment& g = segments_[static_cast<std::size_t>(index)];
    if (!g.original || g.marker == kNone || g.content.empty() || g.irregular)
        return;
    if (g.content.back().end != g.marker) {
        // Its own bytes are gone: what ends it now comes from elsewhere and is not indexed.
        g.irregular = true;
        irregular_.push_back(index);
        return;
    }
    if (g.content.size() < 2 || g.content.back().begin == g.indexedTail)
        return;
    const Piece last = g.content.back();
    std::uint64_t hash = 0;
    for (std::size_t j = last.end; j-- > last.begin;)
        hash = Prepend(static_cast<unsigned char>(body_[j]), hash);
    tails_[last.size()][hash].push_back({index, last.begin});
    g.indexedTail = last.begin;
}

void CSyncLineReader::FinishWithoutMarkers(std::string text) {
    // No "</sync>" is left, so elements are at most a few bytes: the direct algorithm is cheap.
    for (;;) {
        const std::int64_t s = Index(text, kOpen);
        if (s < 0)
            return;
        const std::int64_t e = Index(text, kClose);
        const std::string element = ClampedMid(text, s, e - s + 7);
        if (element.empty())
            return;
        RemoveEvery(text, element);
        lines_.push_back(SyncLineOfElement(element));
    }
}

void CSyncLineReader::Materialize(const Pieces& pieces, std::string& out) const {
    out.clear();
    for (const Piece& p : pieces)
        out.append(body_.substr(p.begin, p.size()));
}

std::string CSyncLineReader::TailBytes(const Builder& b, std::size_t count) const {
    std::string out;
    for (auto it = b.pieces.rbegin(); it != b.pieces.rend() && out.size() < count; ++it) {
        const std::size_t take = std::min(count - out.size(), it->size());
        out.insert(0, body_.substr(it->end - take, take));
    }
    if (b.withClean && out.size() < count) {
        const std::size_t take = std::min(count - out.size(), clean_.size());
        out.insert(0, clean_.substr(clean_.size() - take));
    }
    return out;
}

std::string CSyncLineReader::HeadBytes(const Pieces& pieces, std::size_t count) const {
    std::string out;
    for (auto it = pieces.begin(); it != pieces.end() && out.size() < count; ++it)
        out.append(body_.substr(it->begin, std::min(count - out.size(), it->size())));
    return out;
}

std::size_t CSyncLineReader::PositionFromBack(const Builder& b, std::size_t count) const {
    for (auto it = b.pieces.rbegin(); it != b.pieces.rend(); ++it) {
        if (count <= it->size())
            return it->end - count;
        count -= it->size();
    }
    return 0; // inside the clean text, which belongs to the first segment
}

void CSyncLineReader::DropBack(Pieces& pieces, std::size_t& length, std::size_t count) {
    length -= std::min(length, count);
    while (count > 0 && !pieces.empty()) {
        Piece& last = pieces.back();
        if (last.size() > count) {
            last.end -= count;
            return;
        }
        count -= last.size();
        pieces.pop_back();
    }
}

void CSyncLineReader::DropFront(Pieces& pieces, std::size_t& length, std::size_t count) {
    length -= std::min(length, count);
    while (count > 0 && !pieces.empty()) {
        Piece& first = pieces.front();
        if (first.size() > count) {
            first.begin += count;
            return;
        }
        count -= first.size();
        pieces.pop_front();
    }
}

void CSyncLineReader::DropBack(Builder& b, std::size_t count) {
    const std::size_t fromPieces = std::min(count, b.length);
    DropBack(b.pieces, b.length, fromPieces);
    if (count > fromPieces)
        clean_.resize(clean_.size() - (count - fromPieces));
}

bool CSyncLineReader::EndsWith(const Segment& g, std::string_view x) const {
    std::size_t left = x.size();
    for (auto it = g.content.rbegin(); it != g.content.rend() && left > 0; ++it) {
        const std::size_t take = std::min(left, it->size());
        if (body_.compare(it->end - take, take, x.substr(left - take, take)) != 0)
            return false;
        left -= take;
    }
    return left == 0;
}

} // namespace

namespace {

// The elements "<sync ...>text</sync>" of a body in the form every save writes: one after
// another, each holding no other "<sync ", with only text free of '<' around them. Nothing when
// the body has another form.
std::optional<std::vector<std::string_view>> RegularElements(std::string_view body) {
    std::vector<std::string_view> elements;
    for (std::size_t from = 0;;) {
        const std::size_t marker = body.find(kClose, from);
        const std::string_view segment = body.substr(from, marker == kNone ? kNone : marker - from);
        const std::size_t open = segment.find('<');
        if (marker == kNone)
            return open == kNone ? std::optional(std::move(elements)) : std::nullopt;
        if (open == kNone || segment.compare(open, kOpen.size(), kOpen) != 0 ||
            segment.find(kOpen, open + 1) != kNone)
            return std::nullopt;
        elements.push_back(body.substr(from + open, marker + kClose.size() - from - open));
        from = marker + kClose.size();
    }
}

// An element's text up to its first '>': equal elements have equal keys.
std::string_view Key(std::string_view element) {
    return element.substr(0, element.find('>'));
}

bool KeyBefore(std::string_view a, std::string_view b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Which elements repeat one before them. Saved lines come in time order, so equal elements
// stand in one short run of equal keys and are found there; in any other order, through an
// open-addressing table of the elements by their hashes.
std::vector<bool> Repeated(const std::vector<std::string_view>& elements) {
    constexpr std::size_t kLongestRun = 16;
    std::vector<bool> repeated(elements.size(), false);
    bool inOrder = true;
    for (std::size_t i = 0, run = 0; i < elements.size() && inOrder; ++i) {
        if (i > 0 && Key(elements[i - 1]) != Key(elements[i])) {
            inOrder = KeyBefore(Key(elements[i - 1]), Key(elements[i]));
            run = i;
        }
        inOrder = inOrder && i - run < kLongestRun;
        for (std::size_t j = run; j < i && inOrder; ++j)
            if (elements[j] == elements[i])
                repeated[i] = true;
    }
    if (inOrder)
        return repeated;
    std::size_t slots = 16;
    while (slots < 2 * elements.size())
        slots *= 2;
    std::vector<std::size_t> table(slots, kNone);
    repeated.assign(elements.size(), false);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        for (std::size_t slot = std::hash<std::string_view>{}(elements[i]) & (slots - 1);;
             slot = (slot + 1) & (slots - 1)) {
            if (table[slot] == kNone) {
                table[slot] = i;
                break;
            }
            if (elements[table[slot]] == elements[i]) {
                repeated[i] = true;
                break;
            }
        }
    }
    return repeated;
}

// The lines of a body in the form every save writes. The passes of the general reading then
// take the elements in order, each removing its own copies and nothing else (no removal can
// join a new marker out of text without '<'), so the lines are the elements, each once.
std::optional<std::vector<CSyncLine>> RegularSyncLines(std::string_view body) {
    const auto elements = RegularElements(body);
    if (!elements)
        return std::nullopt;
    const std::vector<bool> repeated = Repeated(*elements);
    std::vector<CSyncLine> lines;
    lines.reserve(elements->size());
    for (std::size_t i = 0; i < elements->size(); ++i)
        if (!repeated[i])
            lines.push_back(SyncLineOfElement((*elements)[i]));
    return lines;
}

} // namespace

std::vector<CSyncLine> ReadSyncLines(std::string_view body) {
    if (auto lines = RegularSyncLines(body))
        return *std::move(lines);
    return CSyncLineReader(body).Run();
}

CSyncLine SyncLineOfElement(std::string_view element) {
    const std::int64_t q = Index(element, "=");
    const std::int64_t g = Index(element, ">");
    const std::int64_t f = Index(element, kClose);
    return {ParseBlockStart(ClampedMid(element, q + 1, g - q - 1)),
            ClampedMid(element, g + 1, f - g - 1)};
}

} // namespace lyrics
