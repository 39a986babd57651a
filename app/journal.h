#pragma once
// The frames of the run on screen, each kept as the property writes that drew it, so that a held run
// can be stepped back and forward over them: a step back undoes one frame's writes, a step forward
// makes them again. It hears the writes through the property-write hook (writetrace.h) and the frames
// through Form1's signals; a reset and every new run empty it. The writes made while a frame is on
// screen (a switch ticked in its wait, at a stop or in a hold) belong to that frame.
//
// While the picture is stepped back, whatever would find a state Form1 did not leave brings the
// held frame back first: a run button, "次", "初期画面", a check box, a right click, the focus coming
// to a text field, and, should anything else write to the scene, that write.
#include <QObject>
#include <cstdint>
#include <deque>
#include <functional>
#include <variant>
#include <vector>

#include "form1.h"
#include "writetrace.h"

class FrameJournal : public QObject {
    Q_OBJECT
public:
    FrameJournal(Form1& form, QObject* parent);
    ~FrameJournal() override;

    // The frames kept, in the order the run showed them, and the one on screen (the last unless
    // stepped back).
    int count() const { return int(m_frames.size()); }
    int shown() const { return m_shown; }
    bool away() const { return m_shown + 1 < count(); }
    // Moves the picture by `frames` (back when negative), within the frames kept.
    void step(int frames);
    void toLatest() { step(count()); }
    // Changes whenever the journal is emptied.
    std::uint64_t generation() const { return m_generation; }

    // A run shows some 535 frames, each writing at most every watched property once; the oldest go
    // beyond this (a run that goes on after one nested in it).
    static constexpr std::size_t kMaxFrames = 1200;

signals:
    // A frame stepped to, and on the way forward each frame made again.
    void frameStepped(std::int16_t runY, bool phaseTwo, bool withQ);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Value = std::variant<float, QString>;
    // A property of the scene that the frames write, as the hook names it.
    struct Watched {
        const void* owner;
        const char* setter; // "setTop"
        std::function<Value()> get;
        std::function<void(const Value&)> set;
    };
    struct Write {
        int property;
        Value before;
        Value after;
    };
    struct Frame {
        std::int16_t runY;
        bool phaseTwo;
        bool withQ;
        std::vector<Write> writes; // each property once
    };

    static void hook(const void* owner, const char* signature, const platform::WriteValue& value);
    void heard(const void* owner, const char* setter);
    void watchScene();
    void guardHandlers();
    void clear();
    void frameShown(std::int16_t runY, bool phaseTwo, bool withQ);
    void flush();
    void unhook();

    Form1& m_form;
    std::vector<Watched> m_watched;
    std::deque<Frame> m_frames;
    std::vector<Write> m_pending; // since the last frame's writes were closed
    int m_shown = -1;
    bool m_applying = false;
    std::uint64_t m_generation = 0;
};
