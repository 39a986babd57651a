#include "journal.h"

#include <QEvent>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "writetrace.h"

namespace {

// Every window's journal; the hook hears the writes of all of them and hands each on to a recorder
// that was there before (a test's).
std::vector<FrameJournal*>& journals() {
    static std::vector<FrameJournal*> all;
    return all;
}
platform::WriteRecorder previous = nullptr;

// The setter a write's signature names last, "setTop" in "... Set = &platform::Shape::setTop]", once
// for each signature (a string of its own for each property type).
const char* setterOf(const char* signature) {
    static std::unordered_map<const char*, std::string> known;
    auto it = known.find(signature);
    if (it == known.end()) {
        const std::string_view s(signature);
        std::string name;
        if (const std::size_t at = s.rfind("::set"); at != std::string_view::npos) {
            std::size_t end = at + 2;
            while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_'))
                ++end;
            name = std::string(s.substr(at + 2, end - at - 2));
        }
        it = known.emplace(signature, std::move(name)).first;
    }
    return it->second.c_str();
}

// The owner's address as the hook is given it (platform::recordWrite).
template <class Owner> const void* writer(const Owner* owner) {
    if constexpr (std::is_polymorphic_v<Owner>)
        return dynamic_cast<const void*>(owner);
    else
        return owner;
}

} // namespace

FrameJournal::FrameJournal(Form1& form, QObject* parent) : QObject(parent), m_form(form) {
    watchScene();
    guardHandlers();
    connect(&form, &Form1::sceneReset, this, &FrameJournal::clear);
    connect(&form, &Form1::frameShown, this, &FrameJournal::frameShown);
    connect(&form, &Form1::waitEnded, this, &FrameJournal::flush);
    connect(&form, &Form1::runEnding, this, &FrameJournal::flush);
    connect(&form, &Form1::closing, this, &FrameJournal::unhook); // its controls go next
    journals().push_back(this);
    if (platform::writeRecorder != &FrameJournal::hook) {
        previous = platform::writeRecorder;
        platform::writeRecorder = &FrameJournal::hook;
    }
}

FrameJournal::~FrameJournal() {
    unhook();
}

void FrameJournal::unhook() {
    m_watched.clear();
    std::vector<FrameJournal*>& all = journals();
    const auto it = std::find(all.begin(), all.end(), this);
    if (it == all.end())
        return;
    all.erase(it);
    if (!all.empty())
        return;
    if (platform::writeRecorder == &FrameJournal::hook)
        platform::writeRecorder = previous;
    previous = nullptr;
}

// What a frame writes: the markers, the time, the traces, the guides, the gap bar, the time line
// and the two tags. Not "次" (the run and the hold set it) nor the eraser's circle (the pen).
void FrameJournal::watchScene() {
    Form1& f = m_form;
    const auto watch = [this](const void* owner, const char* setter, auto& property) {
        using T = std::remove_cvref_t<decltype(property())>;
        m_watched.push_back({owner, setter, [&property] { return Value(T(property)); },
                             [&property](const Value& v) { property = std::get<T>(v); }});
    };
    for (platform::Shape* s : {&f.Shape1_0, &f.Shape1_1})
        watch(writer(s), "setTop", s->Top);
    for (platform::Line* l :
         {&f.Line9, &f.Line10, &f.Line3_0, &f.Line3_1, &f.Line4_0, &f.Line4_1, &f.Line5, &f.Line6}) {
        const void* owner = writer(l);
        watch(owner, "setX1", l->X1);
        watch(owner, "setY1", l->Y1);
        watch(owner, "setX2", l->X2);
        watch(owner, "setY2", l->Y2);
    }
    for (platform::TextBox* t : {&f.Text1, &f.Text2, &f.Text3}) {
        watch(writer(t), "setText", t->Text);
        const void* placed = writer(static_cast<const platform::Placed*>(t));
        watch(placed, "setTop", t->Top);
        watch(placed, "setLeft", t->Left);
    }
}

// Each of these handlers reads the scene it acts on: it gets the held frame back first. The pen
// (a left button, the palette) draws on its own layer and needs nothing.
void FrameJournal::guardHandlers() {
    Form1& f = m_form;
    const auto first = [this](std::function<void()>& handler) {
        handler = [this, original = std::move(handler)] {
            toLatest();
            if (original)
                original();
        };
    };
    for (platform::CommandButton* b :
         {&f.Command1, &f.Command2, &f.Command3, &f.Command4, &f.Command5, &f.Command6})
        first(b->Click);
    for (platform::CheckBox* c : {&f.Check1, &f.Check2, &f.Check3, &f.Check4, &f.Check5, &f.Check6})
        first(c->Click);
    f.gamen->MouseDown = [this, original = std::move(f.gamen->MouseDown)](const platform::MouseArgs& e) {
        if (e.button == 2)
            toLatest(); // the wipe and the reset
        if (original)
            original(e);
    };
    // Typing into a field: the handlers read the time field, and a step would overwrite what is typed.
    for (platform::TextBox* t : {&f.Text1, &f.Text2, &f.Text3})
        t->edit()->installEventFilter(this);
}

bool FrameJournal::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        toLatest();
    return false;
}

void FrameJournal::hook(const void* owner, const char* signature, const platform::WriteValue& value) {
    const char* setter = setterOf(signature);
    for (FrameJournal* j : journals())
        j->heard(owner, setter);
    if (previous)
        previous(owner, signature, value);
}

// Before the write: the value it replaces is still there.
void FrameJournal::heard(const void* owner, const char* setter) {
    if (m_applying)
        return;
    const auto it = std::find_if(m_watched.begin(), m_watched.end(), [&](const Watched& w) {
        return w.owner == owner && std::strcmp(w.setter, setter) == 0;
    });
    if (it == m_watched.end())
        return;
    if (away())
        toLatest(); // the scene as the run left it, before anything writes to it
    const int property = int(it - m_watched.begin());
    if (std::none_of(m_pending.begin(), m_pending.end(),
                     [&](const Write& w) { return w.property == property; }))
        m_pending.push_back({property, it->get(), {}});
}

void FrameJournal::clear() {
    m_frames.clear();
    m_pending.clear();
    m_shown = -1;
    ++m_generation;
}

// A frame's writes are done: they are the frame.
void FrameJournal::frameShown(std::int16_t runY, bool phaseTwo, bool withQ) {
    Frame frame{runY, phaseTwo, withQ, std::move(m_pending)};
    m_pending.clear();
    m_pending.reserve(m_watched.size()); // one allocation a frame
    for (Write& w : frame.writes)
        w.after = m_watched[std::size_t(w.property)].get();
    m_frames.push_back(std::move(frame));
    if (m_frames.size() > kMaxFrames)
        m_frames.pop_front();
    m_shown = count() - 1;
}

// Writes made while the last frame is on screen, in its wait or at a stop after it, join it.
void FrameJournal::flush() {
    if (m_pending.empty())
        return;
    if (!m_frames.empty() && !away()) {
        Frame& last = m_frames.back();
        for (Write& p : m_pending)
            if (std::none_of(last.writes.begin(), last.writes.end(),
                             [&](const Write& w) { return w.property == p.property; }))
                last.writes.push_back(std::move(p));
        for (Write& w : last.writes)
            w.after = m_watched[std::size_t(w.property)].get();
    }
    m_pending.clear();
}

// Over many frames at once each property is written once, with the value it has at the end.
void FrameJournal::step(int frames) {
    if (m_frames.empty() || m_watched.empty())
        return;
    flush();
    const int target = std::clamp(m_shown + frames, 0, count() - 1);
    if (target == m_shown)
        return;
    std::vector<const Value*> values(m_watched.size(), nullptr);
    for (; m_shown > target; --m_shown)
        for (const Write& w : m_frames[std::size_t(m_shown)].writes)
            values[std::size_t(w.property)] = &w.before;
    const int from = m_shown;
    for (int i = from + 1; i <= target; ++i)
        for (const Write& w : m_frames[std::size_t(i)].writes)
            values[std::size_t(w.property)] = &w.after;
    m_shown = target;
    // Only what differs is written: the rest already shows.
    m_applying = true;
    for (std::size_t p = 0; p < values.size(); ++p)
        if (values[p] && m_watched[p].get() != *values[p])
            m_watched[p].set(*values[p]);
    m_applying = false;
    if (from == target) {
        const Frame& at = m_frames[std::size_t(target)];
        emit frameStepped(at.runY, at.phaseTwo, at.withQ);
    }
    for (int i = from + 1; i <= target; ++i) {
        const Frame& at = m_frames[std::size_t(i)];
        emit frameStepped(at.runY, at.phaseTwo, at.withQ);
    }
}
