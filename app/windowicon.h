#pragma once
// The window's icon, drawn at the sizes a desktop asks for.
class QWidget;

void setUpWindowIcon(QWidget& window);
