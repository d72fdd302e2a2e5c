; Paddle charge timing on INPT0. Even frames hold VBLANK bit 7 (dump to ground) at the start of
; line 0 and release it at cycle 5 of line 1; odd frames never dump, so the capacitor stays
; charged from the frame before. Lines 2-101 read INPT0 at cycle 3 each; $80 counts the reads
; that found the line still low, $81 is the frame counter.
    processor 6502
    include "console.inc"

    SEG code
    ORG $F000
Start
    CLEAR_MACHINE
Frame
    VERTICAL_SYNC
    inc $81
    lda $81
    lsr
    lda #$82
    bcc .dump
    lda #$02
.dump
    sta VBLANK
    sta WSYNC           ; line 1
    lda #$02
    sta VBLANK          ; cycle 5: release
    ldx #100
    ldy #0
.line
    sta WSYNC
    lda INPT0           ; cycle 3
    bmi .high
    iny
.high
    dex
    bne .line
    sty $80
    WAIT_LINES 157
    jmp Frame

    ORG $FFFC
    .word Start
    .word Start
