; F8 bank switching (two 4 KB banks; the console starts in bank 1). Bank 1 draws rows 0-95
; with COLUBK=$44, then reads $1FF8 and bank 0 draws rows 96-191 with COLUBK=$C4 and the
; overscan; bank 0 reads $1FF9 to return for the next frame. Each switch is a read at $FFx0
; whose next instruction, at $FFx3, is fetched from the other bank.
    processor 6502
    include "console.inc"

    SEG bank0
    ORG $0000
    RORG $F000
Bank0Rows
    lda #$C4
    sta COLUBK
    WAIT_LINES 96
    lda #2              ; row 192: overscan
    sta VBLANK
    WAIT_LINES 28
    jmp ToBank1

    ORG $0F00
    RORG $FF00
    lda $1FF9           ; (bank 1's switch to bank 0 lands after this)
    jmp Bank0Rows
    ORG $0F10
    RORG $FF10
ToBank1
    lda $1FF9
    nop
    nop
    nop
    ORG $0F20
    RORG $FF20
Reset0
    lda $1FF9
    ORG $0FFC
    RORG $FFFC
    .word Reset0
    .word Reset0

    SEG bank1
    ORG $1000
    RORG $F000
Start
    CLEAR_MACHINE
Frame
    VERTICAL_SYNC
    WAIT_LINES 37
    lda #$44
    sta COLUBK
    sta WSYNC           ; line 38 = row 0
    lda #0
    sta VBLANK
    WAIT_LINES 96
    jmp ToBank0

    ORG $1F00
    RORG $FF00
ToBank0
    lda $1FF8
    nop
    nop
    nop
    ORG $1F10
    RORG $FF10
    lda $1FF8
    jmp Frame
    ORG $1F20
    RORG $FF20
    lda $1FF8
    jmp Start
    ORG $1FFC
    RORG $FFFC
    .word Start
    .word Start
