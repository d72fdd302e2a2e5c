; A PAL frame: 312 lines when the frame counter at $80 is even and 313 when it is odd, with
; COLUBK=$24 over the whole visible window (row = frame line - 38). A frame that follows a
; 313-line frame loses its colour: the TIA stores $25, the grey of the same luminance.
    processor 6502
    include "console.inc"

    SEG code
    ORG $F000
Start
    CLEAR_MACHINE
Frame
    VERTICAL_SYNC
    inc $80
    WAIT_LINES 37
    lda #$24
    sta COLUBK
    sta WSYNC           ; line 38 = row 0
    lda #0
    sta VBLANK
    WAIT_LINES 228
    lda #2              ; line 266: overscan
    sta VBLANK
    WAIT_LINES 42
    lda $80
    lsr
    bcc .even
    sta WSYNC           ; odd frames: one more line
.even
    jmp Frame

    ORG $FFFC
    .word Start
    .word Start
