; The collection's cartridge program: one source, assembled once per cartridge with the
; row's symbols (see carttable.txt). A target falls from the top of the field; the player moves
; along the bottom with the joystick (or the paddle) and shoots it with the fire button, or, in
; the race kind, runs laps between the walls while dodging it (fire runs faster).
;
; Symbols (RAM bytes are offsets 0-127 from $80; all optional unless noted):
;   ROW            the cartridge's row, 0-88 (required): colours, shapes, walls, seed
;   KIND           0 shooting (default), 1 race
;   PADDLE         the left paddle moves the player, its button fires
;   TKX            10,240-byte co-processor image: target from data fetcher 0, random
;                  numbers from the chip
;   GV             game number byte (default 0); Game Select steps it 0-9, Reset restarts
;   Shooting:
;     S0 S1 S2 S3  BCD score bytes, lowest first (default S2 62, S1 63, S0 64)
;     A0 A1 A2 A3  BCD points a hit adds to each score byte (default 0); the score stops at
;                  all nines
;     AUTO         add the points every frame as well
;     TICK         add the points every TICK frames (a power of two) as well
;     OPP          BCD byte the opponent scores in when the target lands
;     ENDAT        the game ends when S0 or OPP reaches this BCD value
;     CDM CDS      countdown clock (minutes, seconds), from 3:00; the game ends at 0:00
;     LV           BCD level byte, one up every five hits
;     HEIGHT       S0 counts inches (binary, 0-11) and S1 feet: a hit climbs HEIGHT inches
;     DIGITS       also keep the six score digits as digit-table pointers (low bytes at 77,
;                  79, ... 87, digit * 8; high bytes at 78 ... 88)
;   Race:
;     MIN SEC HUND clock bytes counting up (default 62, 63, 64; HUND optional)
;     E1 E2        bytes that hold 1 while the race runs and 0 once it is finished
;     LAPS         laps to run (default 4)
;   DH DL          the bytes the four digits at the top show (default: the score's top two
;                  bytes, or opponent and player, or game number and a one-byte score; for
;                  the race seconds and hundredths, or seconds and laps)
    processor 6502
    include "console.inc"

    IFNCONST ROW
    ECHO "ROW must be defined"
    ERR
    ENDIF
    IFNCONST KIND
KIND = 0
    ENDIF
    IFNCONST PADDLE
PADDLE = 0
    ENDIF
    IFNCONST TKX
TKX = 0
    ENDIF
    IFNCONST GV
GV = 0
    ENDIF

; ---- RAM: the program's own bytes lie where no award rule of the collection reads
PlayerX  = $80 + 112
TargetX  = $80 + 113
TgtBot   = $80 + 114           ; line of the target's lowest row, 152 (top) to 0 (landed)
MisY     = $80 + 115           ; lowest line of the missile; 200 and above: no missile
MisX     = $80 + 116
FrameCnt = $80 + 117
Rand     = $80 + 118
SwPrev   = $80 + 119           ; console switches held in the last frame
State    = $80 + 120           ; 0 playing, 1 over
PadCount = $80 + 121           ; lines the paddle's capacitor was still charging
GfxP1    = $80 + 122           ; kernel: the next line's target graphics
MisOn    = $80 + 123           ; kernel: the next line's missile enable
PtrLT    = $80 + 45            ; four digit pointers for the score lines
PtrLO    = $80 + 47
PtrRT    = $80 + 49
PtrRO    = $80 + 51
Sixty    = $80 + 94            ; frames of the current second
Hits     = $80 + 95
Dir      = $80 + 96            ; race: 0 running right, 1 running left
Laps     = $80 + 97
Snd      = $80 + 98
Fire     = $80 + 99
Temp     = $80 + 66
NOMISSILE = 250

; ---- the row's bytes
    IF KIND == 0
    IFNCONST S0
S0 = 64
S1 = 63
S2 = 62
    ENDIF
NB SET 1
    IFCONST S1
NB SET 2
    ENDIF
    IFCONST S2
NB SET 3
    ENDIF
    IFCONST S3
NB SET 4
    ENDIF
    IFNCONST A0
A0 = 0
    ENDIF
    IFNCONST A1
A1 = 0
    ENDIF
    IFNCONST A2
A2 = 0
    ENDIF
    IFNCONST A3
A3 = 0
    ENDIF
    IFNCONST DL
    IFCONST OPP
DH = OPP
DL = S0
    ELSE
    IF NB >= 3
DH = S2
DL = S1
    ELSE
    IF NB == 2
DH = S1
    ELSE
DH = GV
    ENDIF
DL = S0
    ENDIF
    ENDIF
    ENDIF
    ELSE
    IFNCONST MIN
MIN = 62
SEC = 63
HUND = 64
    ENDIF
    IFNCONST LAPS
LAPS = 4
    ENDIF
    IFNCONST DL
DH = SEC
    IFCONST HUND
DL = HUND
    ELSE
DL = Laps - $80
    ENDIF
    ENDIF
    ENDIF

; ---- the row's colours and looks
BGCOL    = (((ROW * 5 + 1) & 15) << 4) | $02
PFCOL    = (((ROW * 5 + 9) & 15) << 4) | $08
GROUNDCOL = (((ROW * 5 + 9) & 15) << 4) | $04
P0COL    = (((ROW * 7 + 4) & 15) << 4) | $0C
P1COL    = (((ROW * 3 + 12) & 15) << 4) | $0E
SCORECOL = $0E
WALLS    = ROW & 3
PILLARS  = (ROW >> 2) & 1

    MAC PADCHK
    IF PADDLE
    bit INPT0
    bmi .charged
    inc PadCount
.charged
    ENDIF
    ENDM

; Dumps the paddle capacitors through the vertical blank; three lines of vertical sync.
    MAC FRAME_SYNC
    lda #$82
    sta WSYNC
    sta VBLANK
    lda #2
    sta VSYNC
    sta WSYNC
    sta WSYNC
    sta WSYNC
    lda #0
    sta VSYNC
    ENDM

; One line of the four score digits: left pair early, right pair after the left half.
    MAC SCORELINE
    sta WSYNC
    lda (PtrLT),y
    ora (PtrLO),y
    sta PF1
    lda (PtrRT),y
    ora (PtrRO),y
    SLEEP 14
    sta PF1
    PADCHK
    ENDM

; A BCD byte plus one, stopping at 99.
    MAC BCDINC
    lda {1}
    cmp #$99
    beq .full
    sed
    clc
    adc #1
    cld
    sta {1}
.full
    ENDM

; A into every score byte.
    MAC SETSCORE
    sta S0 + $80
    IF NB >= 2
    sta S1 + $80
    ENDIF
    IF NB >= 3
    sta S2 + $80
    ENDIF
    IF NB >= 4
    sta S3 + $80
    ENDIF
    ENDM

    IF TKX
    SEG bank0
    ORG $0000
    RORG $F000
    .byte "QX", ROW
    ORG $0080
    RORG $F080
    lda $FFF9           ; the program lives in bank 1
    jmp Start
    ORG $0FFC
    RORG $FFFC
    .word $F080
    .word $F080
    SEG code
    ORG $1000
    RORG $F000
    ELSE
    SEG code
    ORG $F000
    ENDIF
    .byte "QX", ROW, KIND, PADDLE, TKX
    IF TKX
    ORG $1080
    RORG $F080
Boot
    lda $FFF9
    jmp Start
    ELSE
    ORG $F080
    ENDIF

Start
    CLEAR_MACHINE
    lda #ROW + 1
    sta Rand
    lda #P0COL
    sta COLUP0
    lda #P1COL
    sta COLUP1
    lda #$20            ; four-pixel missile
    sta NUSIZ0
    lda #12
    sta AUDC1
    lda #(ROW & 15) + 4
    sta AUDF1
    jsr NewGame

Frame SUBROUTINE
    FRAME_SYNC
    lda #44
    sta TIM64T
    jsr Logic
    lda PlayerX
    ldx #0
    jsr PosObject
    lda TargetX
    ldx #1
    jsr PosObject
    lda MisX
    ldx #2
    jsr PosObject
    sta WSYNC
    sta HMOVE
    jsr PrepDisplay
    sta HMCLR
.vblank
    lda INTIM
    bne .vblank

; ---- the picture: 2 + 10 score lines, 1, 160 field lines, 1, 8 player lines, 1, 9 ground
    sta WSYNC
    lda #0
    sta VBLANK          ; picture on; the paddle capacitor charges from here
    sta CTRLPF
    sta PF0
    sta PF2
    lda #BGCOL
    sta COLUBK
    lda #SCORECOL
    sta COLUPF
    PADCHK
    sta WSYNC
    PADCHK
    ldy #0
.score
    SCORELINE
    SCORELINE
    iny
    cpy #5
    bne .score
    sta WSYNC
    lda #0
    sta PF1
    lda #1
    sta CTRLPF          ; reflected walls
    lda WallTable + WALLS
    sta PF0
    lda #PILLARS * $80
    sta PF2
    lda #PFCOL
    sta COLUPF
    lda #0
    sta GfxP1
    sta MisOn
    PADCHK
    ldy #160
.field
    sta WSYNC
    lda GfxP1
    sta GRP1
    lda MisOn
    sta ENAM0
    IF TKX
    lda $F008           ; data fetcher 0
    sta GfxP1
    ELSE
    tya
    sec
    sbc TgtBot
    cmp #8
    bcs .noTarget
    tax
    lda TgtShape,x
    jmp .setTarget
.noTarget
    lda #0
.setTarget
    sta GfxP1
    ENDIF
    tya
    sec
    sbc MisY
    cmp #6
    lda #0
    bcs .noMissile
    lda #2
.noMissile
    sta MisOn
    PADCHK
    dey
    bne .field
    sta WSYNC
    lda #0
    sta GRP1
    sta ENAM0
    PADCHK
    ldy #7
.player
    sta WSYNC
    lda PlrShape,y
    sta GRP0
    PADCHK
    dey
    bpl .player
    sta WSYNC
    lda #0
    sta GRP0
    lda #$F0
    sta PF0
    lda #$FF
    sta PF1
    sta PF2
    lda #GROUNDCOL
    sta COLUPF
    PADCHK
    ldy #9
.ground
    sta WSYNC
    PADCHK
    dey
    bne .ground

; ---- overscan, 30 lines
    sta WSYNC
    lda #2
    sta VBLANK
    lda #0
    sta PF0
    sta PF1
    sta PF2
    PADCHK
    ldy #29
.overscan
    sta WSYNC
    PADCHK
    dey
    bne .overscan
    jmp Frame

; ---- game logic, in the vertical blank
Logic SUBROUTINE
    inc FrameCnt
    IF TKX
    lda $F000           ; the chip's random number
    ELSE
    lda Rand
    lsr
    bcc .noTap
    eor #$B4
.noTap
    ENDIF
    sta Rand
    lda Snd
    beq .quiet
    dec Snd
.quiet
    sta AUDV1

    ; console switches: act on a newly pressed Reset or Select
    lda SWCHB
    eor #$FF
    and #$03
    tay
    lda SwPrev
    eor #$FF
    sty SwPrev
    and SwPrev
    lsr
    bcc .noReset
    jmp NewGame
.noReset
    lsr
    bcc .noSelect
    lda GV + $80
    sed
    clc
    adc #1
    cld
    cmp #$10
    bcc .gameNumber
    lda #0
.gameNumber
    sta GV + $80
    jmp NewGame
.noSelect
    lda State
    beq .playing
    rts
.playing
    jsr ReadInput
    IF KIND == 1
    jmp RaceStep
    ELSE
    jmp ShootStep
    ENDIF

; Player position and Fire from the controller.
ReadInput SUBROUTINE
    lda #0
    sta Fire
    IF PADDLE
    lda SWCHA           ; the paddle's button pulls bit 7 low
    bmi .noFire
    inc Fire
.noFire
    lda PadCount        ; x = 161 - (count / 2 + count / 8), kept to 8..150
    lsr
    sta Temp
    lsr
    lsr
    clc
    adc Temp
    eor #$FF
    clc
    adc #162
    cmp #8
    bcs .notLow
    lda #8
.notLow
    cmp #151
    bcc .notHigh
    lda #150
.notHigh
    sta PlayerX
    lda #0
    sta PadCount
    ELSE
    lda INPT4
    bmi .noFire
    inc Fire
.noFire
    IF KIND == 1
    lda Fire            ; the race runs faster with the button held
    clc
    adc #1
    ELSE
    lda #2
    ENDIF
    sta Temp
    lda SWCHA
    bmi .noRight
    lda PlayerX
    clc
    adc Temp
    cmp #151
    bcc .right
    lda #150
.right
    sta PlayerX
.noRight
    lda SWCHA
    and #$40
    bne .noLeft
    lda PlayerX
    sec
    sbc Temp
    bcc .wall
    cmp #8
    bcs .left
.wall
    lda #8
.left
    sta PlayerX
.noLeft
    ENDIF
    rts

NewGame SUBROUTINE
    lda #0
    sta State
    sta Hits
    sta Sixty
    sta Laps
    sta Dir
    sta PadCount
    IF KIND == 0
    SETSCORE
    IFCONST OPP
    sta OPP + $80
    ENDIF
    IFCONST LV
    sta LV + $80
    ENDIF
    IFCONST CDM
    sta CDS + $80
    lda #$03
    sta CDM + $80
    ENDIF
    IFCONST DIGITS
    jsr StoreDigits
    ENDIF
    lda #76
    ELSE
    sta MIN + $80
    sta SEC + $80
    IFCONST HUND
    sta HUND + $80
    ENDIF
    lda #1
    IFCONST E1
    sta E1 + $80
    ENDIF
    IFCONST E2
    sta E2 + $80
    ENDIF
    lda #8
    ENDIF
    sta PlayerX
    lda #NOMISSILE
    sta MisY
; A new target at the top, at a random column.
Respawn
    lda #152
    sta TgtBot
    lda Rand
    and #$7F
    clc
    adc #8
    sta TargetX
    rts

    IF KIND == 0
ShootStep SUBROUTINE
    IFCONST AUTO
    jsr AddScore
    ENDIF
    IFCONST TICK
    lda FrameCnt
    and #TICK - 1
    bne .noTick
    jsr AddScore
.noTick
    ENDIF
    IFCONST CDM
    inc Sixty
    lda Sixty
    cmp #60
    bcc .clockDone
    lda #0
    sta Sixty
    sed
    lda CDS + $80
    sec
    sbc #1
    bcs .seconds
    lda CDM + $80
    sbc #0
    sta CDM + $80
    lda #$59
.seconds
    sta CDS + $80
    cld
    ora CDM + $80
    bne .clockDone
    inc State
    rts
.clockDone
    ENDIF
    ; the missile flies 4 lines a frame; Fire sends a new one from the player
    lda MisY
    cmp #200
    bcs .noMissile
    clc
    adc #4
    cmp #160
    bcc .flying
    lda #NOMISSILE
.flying
    sta MisY
    jmp .hitTest
.noMissile
    lda Fire
    beq .hitTest
    lda #4
    sta MisY
    lda PlayerX
    clc
    adc #3
    sta MisX
.hitTest
    lda MisY
    cmp #200
    bcs .fall
    clc
    adc #5
    cmp TgtBot
    bcc .fall
    lda TgtBot
    clc
    adc #7
    cmp MisY
    bcc .fall
    lda MisX
    clc
    adc #3
    sec
    sbc TargetX
    cmp #11
    bcs .fall
    lda #NOMISSILE
    sta MisY
    jsr Scored
    jmp Respawn
.fall
    lda GV + $80        ; odd game numbers drop the target twice as fast
    and #1
    sec
    adc #0
    sta Temp
    lda TgtBot
    sec
    sbc Temp
    bcc .landed
    beq .landed
    sta TgtBot
    rts
.landed
    jsr Missed
    jmp Respawn

Scored SUBROUTINE
    lda #12
    sta Snd
    IFCONST LV
    inc Hits
    lda Hits
    cmp #5
    bne .sameLevel
    lda #0
    sta Hits
    BCDINC LV + $80
.sameLevel
    ENDIF
    IFCONST HEIGHT
    lda S0 + $80
    clc
    adc #HEIGHT
    cmp #12
    bcc .inches
    sbc #12
    inc S1 + $80
.inches
    sta S0 + $80
    ELSE
    jsr AddScore
    ENDIF
    IFCONST ENDAT
    lda S0 + $80
    cmp #ENDAT
    bne .notEnd
    inc State
.notEnd
    ENDIF
    rts

Missed SUBROUTINE
    IFCONST OPP
    BCDINC OPP + $80
    IFCONST ENDAT
    lda OPP + $80
    cmp #ENDAT
    bne .notEnd
    inc State
.notEnd
    ENDIF
    ENDIF
    rts

; The row's points onto the score, stopping at all nines.
AddScore SUBROUTINE
    sed
    clc
    lda S0 + $80
    adc #A0
    sta S0 + $80
    IF NB >= 2
    lda S1 + $80
    adc #A1
    sta S1 + $80
    ENDIF
    IF NB >= 3
    lda S2 + $80
    adc #A2
    sta S2 + $80
    ENDIF
    IF NB >= 4
    lda S3 + $80
    adc #A3
    sta S3 + $80
    ENDIF
    cld
    bcc .kept
    lda #$99
    SETSCORE
.kept
    IFCONST DIGITS
    jmp StoreDigits
    ELSE
    rts
    ENDIF

    IFCONST DIGITS
; The six digits of S2 S1 S0 (three bytes in a row) as the offsets of eight-line digit
; graphics, digit * 8, most significant first, each with the digit table's page after it.
StoreDigits SUBROUTINE
    ldx #0
    ldy #0
.byte
    lda S2 + $80,y
    lsr
    lsr
    lsr
    lsr
    asl
    asl
    asl
    sta $80 + 77,x
    lda #>DigitT
    sta $80 + 78,x
    lda S2 + $80,y
    and #$0F
    asl
    asl
    asl
    sta $80 + 79,x
    lda #>DigitT
    sta $80 + 80,x
    inx
    inx
    inx
    inx
    iny
    cpy #3
    bne .byte
    rts
    ENDIF
    ENDIF

    IF KIND == 1
RaceStep SUBROUTINE
    inc Sixty
    lda Sixty
    cmp #60
    bcc .sameSecond
    lda #0
    sta Sixty
    sed
    lda SEC + $80
    clc
    adc #1
    cmp #$60
    bcc .second
    lda MIN + $80
    cmp #$99
    beq .minute
    clc
    adc #1
    sta MIN + $80
.minute
    lda #0
.second
    sta SEC + $80
    cld
.sameSecond
    IFCONST HUND
    ldx Sixty
    lda Hundredths,x
    sta HUND + $80
    ENDIF
    ; a lap ends at the far wall
    lda Dir
    bne .runningLeft
    lda PlayerX
    cmp #150
    bcc .obstacle
    inc Dir
    jmp .lap
.runningLeft
    lda PlayerX
    cmp #9
    bcs .obstacle
    lda #0
    sta Dir
.lap
    inc Laps
    lda Laps
    cmp #LAPS
    bcc .obstacle
    lda #0
    IFCONST E1
    sta E1 + $80
    ENDIF
    IFCONST E2
    sta E2 + $80
    ENDIF
    inc State
    rts
.obstacle
    lda TgtBot
    sec
    sbc #2
    bcc .down
    beq .down
    sta TgtBot
    rts
.down
    ; a landing on the player pushes it back 24 pixels
    lda TargetX
    sec
    sbc PlayerX
    clc
    adc #7
    cmp #15
    bcs .clear
    lda Dir
    bne .pushRight
    lda PlayerX
    sec
    sbc #24
    bcc .leftWall
    cmp #8
    bcs .pushed
.leftWall
    lda #8
    jmp .pushed
.pushRight
    lda PlayerX
    clc
    adc #24
    cmp #151
    bcc .pushed
    lda #150
.pushed
    sta PlayerX
.clear
    jmp Respawn
    ENDIF

; A = column, X = object (0 player 0, 1 player 1, 2 missile 0); takes one line.
PosObject SUBROUTINE
    sta WSYNC
    sec
.divide
    sbc #15
    bcs .divide
    eor #7
    asl
    asl
    asl
    asl
    sta HMP0,x
    sta RESP0,x
    rts

; Digit pointers for the score lines; the TKX image also aims fetcher 0 at the target.
PrepDisplay SUBROUTINE
    lda DH + $80
    lsr
    lsr
    lsr
    lsr
    tax
    lda Times5,x
    sta PtrLT
    lda DH + $80
    and #$0F
    tax
    lda Times5,x
    clc
    adc #<DigitO
    sta PtrLO
    lda DL + $80
    lsr
    lsr
    lsr
    lsr
    tax
    lda Times5,x
    sta PtrRT
    lda DL + $80
    and #$0F
    tax
    lda Times5,x
    clc
    adc #<DigitO
    sta PtrRO
    lda #>DigitT
    sta PtrLT + 1
    sta PtrLO + 1
    sta PtrRT + 1
    sta PtrRO + 1
    IF TKX
    lda #$D0            ; counter $7D0 - TgtBot: the first read is data byte 47 + TgtBot
    sec
    sbc TgtBot
    sta $F050
    lda #$07
    sbc #0
    sta $F058
    ENDIF
    rts

WallTable
    .byte $00, $10, $30, $F0

Times5
    .byte 0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75

    IF KIND == 1
Hundredths
I SET 0
    REPEAT 60
    .byte (((I * 5 / 3) / 10) << 4) | ((I * 5 / 3) % 10)
I SET I + 1
    REPEND
    ENDIF

TgtShapes
    .byte %00011000, %00111100, %01111110, %11011011, %11111111, %00100100, %01011010, %10100101
    .byte %01100110, %11111111, %11111111, %11111111, %01111110, %00111100, %00011000, %00000000
    .byte %10000001, %01000010, %00111100, %01111110, %11111111, %01111110, %00111100, %00011000
    .byte %00111100, %01000010, %10011001, %10100101, %10100101, %10011001, %01000010, %00111100
PlrShapes
    .byte %11111111, %11111111, %01111110, %00111100, %00011000, %00011000, %00011000, %00000000
    .byte %11000011, %11100111, %01111110, %00111100, %00111100, %00100100, %00100100, %00000000
    .byte %01111110, %11111111, %10111101, %00111100, %00011000, %00111100, %00011000, %00000000
    .byte %11100111, %01111110, %00111100, %00111100, %01111110, %00011000, %00011000, %00000000
TgtShape = TgtShapes + (ROW & 3) * 8
PlrShape = PlrShapes + ((ROW >> 2) & 3) * 8

; Digits 0-F, five rows each, top row first: DigitT in the high nibble (the left digit of a
; pair), DigitO in the low one.
    ALIGN 256
DigitT
    .byte $E0, $A0, $A0, $A0, $E0
    .byte $40, $C0, $40, $40, $E0
    .byte $E0, $20, $E0, $80, $E0
    .byte $E0, $20, $60, $20, $E0
    .byte $A0, $A0, $E0, $20, $20
    .byte $E0, $80, $E0, $20, $E0
    .byte $E0, $80, $E0, $A0, $E0
    .byte $E0, $20, $20, $40, $40
    .byte $E0, $A0, $E0, $A0, $E0
    .byte $E0, $A0, $E0, $20, $E0
    .byte $40, $A0, $E0, $A0, $A0
    .byte $C0, $A0, $C0, $A0, $C0
    .byte $E0, $80, $80, $80, $E0
    .byte $C0, $A0, $A0, $A0, $C0
    .byte $E0, $80, $C0, $80, $E0
    .byte $E0, $80, $C0, $80, $80
DigitO
    .byte $0E, $0A, $0A, $0A, $0E
    .byte $04, $0C, $04, $04, $0E
    .byte $0E, $02, $0E, $08, $0E
    .byte $0E, $02, $06, $02, $0E
    .byte $0A, $0A, $0E, $02, $02
    .byte $0E, $08, $0E, $02, $0E
    .byte $0E, $08, $0E, $0A, $0E
    .byte $0E, $02, $02, $04, $04
    .byte $0E, $0A, $0E, $0A, $0E
    .byte $0E, $0A, $0E, $02, $0E
    .byte $04, $0A, $0E, $0A, $0A
    .byte $0C, $0A, $0C, $0A, $0C
    .byte $0E, $08, $08, $08, $0E
    .byte $0C, $0A, $0A, $0A, $0C
    .byte $0E, $08, $0C, $08, $0E
    .byte $0E, $08, $0C, $08, $08

    IF TKX
    ORG $1FFC
    RORG $FFFC
    .word Boot
    .word Boot
; Display data: the target's rows at bytes 200-207, last row first (the fetcher counts down
; while the data index counts up); the shape is symmetric.
    SEG data
    ORG $2000
    RORG $2000
    DS.B 200, 0
    .byte %00111100, %01000010, %10011001, %10100101
    .byte %10100101, %10011001, %01000010, %00111100
    DS.B 2048 - 208, 0
    ELSE
    ORG $FFFC
    .word Start
    .word Start
    ENDIF
