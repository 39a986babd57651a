#pragma once
// The window as the classroom has it: Form1 and the additions beyond its layout, each a listener of
// its own that Form1 does not know. main.cpp and the tests build the window so.
class Form1;

void addClassroom(Form1& form);
