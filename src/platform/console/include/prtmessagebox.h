// The centred message box of the unlock, award and quit messages: a word-wrapped text box fitted
// to its text, with optional Yes and No buttons from the tile grid.
#pragma once

#include "prtwidget.h"

class PRTMessageBox : public PRTWidget
{
public:
    // Cells of the tile grid the buttons show.
    static constexpr u32 CELL_YES = 3;
    static constexpr u32 CELL_NO = 2;

    PRTMessageBox() = default;
    ~PRTMessageBox() override = default;

    void HandleInput(PRTInputManager* /*input*/) override {}
    // Word wrap on in the font, then the box.
    void Draw(PRTViewport* viewport, const PRTWidgetRect* parent) override;
    // A new text starts the reveal again; resize fits the box to the text.
    void SetText(const char* text, u8 resize);
    // A box of at least twice the border in width, centred, with 1 or 2 buttons (others: none).
    void Create(const char* text, i32 width, i32 buttons, PRTFont* font);
    void FitToText();
};
