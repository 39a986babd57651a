#pragma once
// The one window. Its members are the layout: each control with its container and design values,
// in the order the containers need. The handlers in form1.cpp follow the steps of the behaviour.
#include <cstdint>

#include "artwork.h"
#include "container.h"
#include "controlarray.h"
#include "elements.h"
#include "walk.h"
#include "widgets.h"

class Form1 : public platform::Container {
    Q_OBJECT
public:
    Form1();
    ~Form1() override;
    // The application-wide look the layout is made for: the font substitution, the style and the
    // window font. Call once after the QApplication exists, before the window is made.
    static void SetUpApplication();
    // The window's client area as laid out, in the program's own pixels.
    static constexpr QSize kDesignSize{1024, 687};

    // ---- Scene state
    std::int16_t runY = 0; // unset until the graph frame's loops use it
    std::int16_t nextPressed = 0;
    std::int16_t penDown = 0;
    std::int16_t penColor = 0;
    float lastX = 0;
    float lastY = 0;

    // ---- Window controls (window pixels)
    using Line = platform::Line;
    using Shape = platform::Shape;
    using Label = platform::Label;
    using Image = platform::Image;
    using LS = platform::LineStyle;
    using SK = platform::ShapeKind;
    using Align = platform::Alignment;

    // The window's own back colour, which the header's labels and boxes and the frames share.
    static constexpr std::uint32_t kHeader = 0x00C0FFC0;
    static constexpr std::uint32_t kDarkGreen = 0x00004000;

    //                              container  design
    Label Label6{
        this,
        {.left = 8, .top = 8, .back = 0x00008000, .fore = 0x00FFFFFF, .caption = "比例の利用", .pt = 26.25}};
    platform::CommandButton Command3{this, {16, 64, 89, 33, 0x0080FF80, "初期画面"}};
    platform::Frame Frame1{this, {8, 216, 113, 137, kHeader, "自動"}};
    platform::Frame Frame2{this, {8, 368, 113, 193, kHeader, "手動"}};
    Image Image1{this, {.left = 120, .top = 108, .width = 152, .height = 93}, Landscape()};
    Shape Shape2{this,
                 {.left = 136,
                  .top = 128,
                  .width = 121,
                  .height = 472,
                  .kind = SK::Rectangle,
                  .filled = true,
                  .fillColor = 0x00E0E0E0,
                  .bordered = false}};
    Line Line2{this, {.x1 = 192, .y1 = 200, .x2 = 192, .y2 = 600, .style = LS::Dash}};
    Line Line1{this, {.x1 = 256, .y1 = 600, .x2 = 136, .y2 = 600, .color = 0x000000FF, .width = 5}};
    Shape Shape1_0{this,
                   {.left = 144,
                    .top = 600,
                    .width = 50,
                    .height = 33,
                    .kind = SK::Circle,
                    .filled = true,
                    .fillColor = 0x0000FFFF,
                    .borderColor = 0x00008080}};
    Shape Shape1_1{this,
                   {.left = 200,
                    .top = 600,
                    .width = 50,
                    .height = 33,
                    .kind = SK::Circle,
                    .filled = true,
                    .fillColor = 0x00FFFF00,
                    .borderColor = 0x00FF0000}};
    Label Label4_0{
        this, {.left = 136, .top = 648, .back = 0x0000FFFF, .caption = "Ｐさん", .pt = 14.25, .bold = true}};
    Label Label5{
        this, {.left = 200, .top = 648, .back = 0x00FFFF00, .caption = "Ｑさん", .pt = 14.25, .bold = true}};
    Label Label1{
        this, {.left = 288, .top = 16, .back = kHeader, .fore = kDarkGreen, .caption = "時間", .pt = 21.75}};
    platform::TextBox Text1{this, {352, 16, 81, 33, "Text1", 18, false, Align::Right}};
    Label Label2{this,
                 {.left = 440, .top = 16, .back = kHeader, .fore = kDarkGreen, .caption = "分", .pt = 21.75}};
    Label Label8{this, {.left = 536, .top = 40, .back = kHeader, .caption = "２人の差", .pt = 14.25}};
    platform::CheckBox Check2{this, {616, 40, kHeader, "Check2"}};
    Label Label9{this, {.left = 640, .top = 40, .back = kHeader, .caption = "時　　間", .pt = 14.25}};
    platform::CheckBox Check3{this, {712, 40, kHeader, "Check3"}};
    Label Label11{this, {.left = 310, .top = 64, .back = kHeader, .caption = "グ　ラ　フ", .pt = 14.25}};
    platform::CheckBox Check5{this, {392, 64, kHeader, "Check5"}};
    Label Label7{this, {.left = 425, .top = 64, .back = kHeader, .caption = "位　　 置", .pt = 14.25}};
    platform::CheckBox Check1{this, {504, 64, kHeader, "Check1"}};
    Label Label12{this, {.left = 586, .top = 64, .back = kHeader, .caption = "値", .pt = 14.25}};
    platform::CheckBox Check6{this, {616, 64, kHeader, "Check6"}};
    Label Label10{this, {.left = 685, .top = 64, .back = kHeader, .caption = "値", .pt = 14.25}};
    platform::CheckBox Check4{this, {712, 64, kHeader, "Check4"}};
    Label Label3{this, {.left = 760, .top = 64, .back = kHeader, .caption = "表示速度", .pt = 12}};
    platform::ComboBox Combo1{this, {832, 64, 41, 21, "20", 9.75}};
    Line Line3_0{this, {.x1 = 432, .y1 = 88, .x2 = 456, .y2 = 88, .color = 0x00008080, .width = 3}};
    Line Line4_0{this, {.x1 = 464, .y1 = 88, .x2 = 488, .y2 = 88, .color = 0x00FF0000, .width = 3}};
    platform::CommandButton end{this, {928, 8, 81, 33, 0x00FFC0C0, "終了"}};
    platform::PictureBox gamen{this, {280, 96, 729, 577, 0x00FFFFFF, 2}};

    // ---- Buttons in the frames (frame pixels)
    platform::CommandButton Command1{Frame1, {16, 24, 81, 41, 0x0080FFFF, "Ｐさん"}};
    platform::CommandButton Command2{Frame1, {8, 80, 97, 41, 0x00FFFF80, "Ｐさん・Ｑさん"}};
    platform::CommandButton Command4{Frame2, {16, 24, 81, 41, 0x0080FFFF, "Ｐさん"}};
    platform::CommandButton Command5{Frame2, {8, 80, 97, 41, 0x00FFFF80, "Ｐさん・Ｑさん"}};
    platform::CommandButton Command6{Frame2, {56, 136, 41, 41, 0x0080C0FF, "次"}};

    // ---- Controls in gamen (gamen pixels)
    Label Label4_2{gamen, {.left = 80, .top = 10, .caption = "太字", .pt = 9, .bold = true}};
    Label Label4_1{gamen, {.left = 80, .top = 26, .caption = "細字", .pt = 9}};
    platform::OptionButton Option1_4{gamen, 4, {112, 8, 41, 17, "赤"}};
    platform::OptionButton Option1_5{gamen, 5, {152, 8, 41, 17, "黄"}};
    platform::OptionButton Option1_6{gamen, 6, {192, 8, 41, 17, "青"}};
    platform::OptionButton Option1_10{gamen, 10, {232, 8, 41, 17, "緑"}};
    platform::OptionButton Option1_11{gamen, 11, {272, 8, 41, 17, "紫"}};
    platform::OptionButton Option1_7{gamen, 7, {312, 8, 65, 17, "消しゴム"}};
    platform::OptionButton Option1_0{gamen, 0, {112, 24, 41, 17, "赤", true}};
    platform::OptionButton Option1_1{gamen, 1, {152, 24, 41, 17, "黄"}};
    platform::OptionButton Option1_2{gamen, 2, {192, 24, 41, 17, "青"}};
    platform::OptionButton Option1_8{gamen, 8, {232, 24, 41, 17, "緑"}};
    platform::OptionButton Option1_9{gamen, 9, {272, 24, 41, 17, "紫"}};
    platform::OptionButton Option1_3{gamen, 3, {312, 24, 65, 17, "消しゴム"}};
    Shape Shape3{gamen, {.left = 384, .top = 12, .width = 33, .height = 25, .kind = SK::Circle}};
    Line Line3_1{gamen, {.x1 = 424, .y1 = 32, .x2 = 448, .y2 = 32, .color = 0x00008080, .width = 3}};
    Line Line4_1{gamen, {.x1 = 456, .y1 = 32, .x2 = 480, .y2 = 32, .color = 0x00FF0000, .width = 3}};
    Line Line5{gamen, {.x1 = 488, .y1 = 32, .x2 = 512, .y2 = 32, .color = 0x000000FF, .width = 3}};
    Line Line6{gamen, {.x1 = 520, .y1 = 32, .x2 = 544, .y2 = 32, .color = 0x0000C000, .width = 3}};
    Line Line9{gamen, {.x1 = 488, .y1 = 16, .x2 = 512, .y2 = 16, .width = 3}};
    Line Line10{gamen, {.x1 = 520, .y1 = 16, .x2 = 544, .y2 = 16, .width = 3}};
    platform::TextBox Text2{gamen, {568, 8, 65, 28, "0.0", 20.25, false, Align::Right}};
    platform::TextBox Text3{gamen, {648, 8, 49, 28, "000", 14.25, true, Align::Center}};
    // The graph frame's places and captions come from BuildGraphFrame.
    Line Line7_0{gamen, {.color = 0x00C0C0C0, .width = 2}};
    Line Line8_0{gamen, {.color = 0x00C0C0C0, .width = 2}};
    Label Label13{gamen, {.caption = "Label13", .pt = 21}};
    Label Label14{gamen, {.caption = "Label14", .pt = 18}};
    Label Label15{gamen, {.caption = "Label15", .pt = 21}};
    Label Label16_0{gamen, {.caption = "Label16", .pt = 20.25}};
    Label Label16_1{gamen, {.caption = "Label16", .pt = 20.25}};
    Label Label16_2{gamen, {.caption = "Label16", .pt = 20.25}};
    Label Label16_3{gamen, {.caption = "Label16", .pt = 20.25}};
    Label Label17{gamen, {.caption = "Label17", .pt = 18}};

    // ---- Arrays
    platform::ControlArray<Shape> Shape1{{0, &Shape1_0}, {1, &Shape1_1}};
    platform::ControlArray<Label> Label4{{0, &Label4_0}, {1, &Label4_1}, {2, &Label4_2}};
    platform::ControlArray<Line> Line3{{0, &Line3_0}, {1, &Line3_1}};
    platform::ControlArray<Line> Line4{{0, &Line4_0}, {1, &Line4_1}};
    platform::ControlArray<platform::OptionButton> Option1{
        {0, &Option1_0}, {1, &Option1_1}, {2, &Option1_2},   {3, &Option1_3},
        {4, &Option1_4}, {5, &Option1_5}, {6, &Option1_6},   {7, &Option1_7},
        {8, &Option1_8}, {9, &Option1_9}, {10, &Option1_10}, {11, &Option1_11}};
    platform::ControlArray<Label> Label16{{0, &Label16_0}, {1, &Label16_1}, {2, &Label16_2}, {3, &Label16_3}};
    platform::ControlArray<Line> Line7{{0, &Line7_0}};
    platform::ControlArray<Line> Line8{{0, &Line8_0}};

    // ---- Procedures
    void ResetScene();
    void BuildGraphFrame();
    void FrameDelay(std::int32_t delay);

    // ---- Handlers
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void end_Click();
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Check6_Click();
    void Option1_Click(int Index);
    void gamen_MouseDown(const platform::MouseArgs& e);
    void gamen_MouseMove(const platform::MouseArgs& e);
    void gamen_MouseUp(const platform::MouseArgs& e);

    // ---- What the additions beyond the layout hear (classroom.h builds the window with them)
    enum class WaitKind { Frame, Stop };
signals:
    void sceneReset();                                             // the reset's last step done
    void frameShown(std::int16_t runY, bool phaseTwo, bool withQ); // a frame's writes, before its wait
    void runEnding(bool withQ, bool manual);                       // before a run's last steps
    void runEnded();                                               // after them
    void waitBegan(Form1::WaitKind kind);                          // a frame's wait, or a stop
    void waitPassed();                                             // each pass of a frame's wait
    void waitEnded();
    void closing(); // the window goes: its controls are still there

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct RunKind {
        bool withQ;  // phase two, Q's marker, trace, guide and the gap overlays
        bool manual; // pauses, and "次" disabled at the end
    };
    enum class Phase { One, Two };
    // The parking places of the guides, in the order the reset and Check1 write them.
    void ParkGuides();
    void Run(RunKind kind);
    void playFrame(RunKind kind, Phase phase);
    void PauseTest(const QString& t, bool phaseOne);
    void Pause();
    std::int32_t ReadDelay() const;
    // What the switches read and the rules they apply to the shown time.
    bool onStartLine(int walker) const;
    double shownTime() const;
    void backToArrival(double shown);
    std::int16_t frozenAtArrival(double shown) const;
    void wireHandlers();
    void setFocusOrder();
};
