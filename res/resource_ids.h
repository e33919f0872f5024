#pragma once

// Ids of the program's resources, shared by the code and res/pictrix.rc
// (which reads only the #define lines, so each value is a plain number).
//
// RCDATA pictures marked "four densities" have variants at id + 1 (120 dpi),
// id + 2 (144 dpi) and id + 3 (192 dpi); GetDpiResourceId picks one.
// Icons hold every size from 16 to 64 pixels (and 256 for the program's).

// --- Icons, strings, menus, accelerators, dialogs ---
#define IDR_MAINFRAME 128
#define IDI_PROGRAM 128
#define IDD_WELCOME 101

// --- Tool strip icons (32 x 32 at 96 dpi) ---
#define IDI_TOOL_ARROW 201
#define IDI_TOOL_BLUR 203
#define IDI_TOOL_CROP 205
#define IDI_TOOL_MARKER 207
#define IDI_TOOL_SHAPES 209
#define IDI_TOOL_TEXT 211
#define IDI_SETTINGS 212

// --- Undo and redo: enabled, disabled, and both on a dark high-contrast theme ---
#define IDI_UNDO 588
#define IDI_REDO 589
#define IDI_UNDO_DISABLED 621
#define IDI_REDO_DISABLED 622
#define IDI_UNDO_DISABLED_DARK 623
#define IDI_REDO_DISABLED_DARK 624
#define IDI_UNDO_DARK 625
#define IDI_REDO_DARK 626

// --- Footer buttons, and their look on a dark high-contrast theme ---
#define IDI_COPY 614
#define IDI_SAVE 615
#define IDI_UPLOAD 616
#define IDI_COPY_DARK 627
#define IDI_SAVE_DARK 628
#define IDI_UPLOAD_DARK 629

// --- Context panel: colour swatches, normal and selected (four densities) ---
#define IDB_COLOR_BLACK 350
#define IDB_COLOR_BLUE 354
#define IDB_COLOR_GRAY 358
#define IDB_COLOR_GREEN 362
#define IDB_COLOR_PURPLE 366
#define IDB_COLOR_RED 370
#define IDB_COLOR_WHITE 374
#define IDB_COLOR_YELLOW 378
#define IDB_COLOR_BLACK_SELECTED 382
#define IDB_COLOR_BLUE_SELECTED 386
#define IDB_COLOR_GRAY_SELECTED 390
#define IDB_COLOR_GREEN_SELECTED 394
#define IDB_COLOR_PURPLE_SELECTED 398
#define IDB_COLOR_RED_SELECTED 402
#define IDB_COLOR_WHITE_SELECTED 406
#define IDB_COLOR_YELLOW_SELECTED 410

// --- Context panel: line widths 3, 5 and 12 (four densities) ---
#define IDB_WIDTH_THIN 414
#define IDB_WIDTH_THIN_SELECTED 418
#define IDB_WIDTH_MEDIUM 422
#define IDB_WIDTH_MEDIUM_SELECTED 426
#define IDB_WIDTH_THICK 430
#define IDB_WIDTH_THICK_SELECTED 434

// --- Context panel background: a one-pixel strip, tiled (four densities) ---
#define IDB_PANEL_PATTERN 438

// --- Context panel: arrow types (four densities) ---
#define IDB_ARROW_TAPERED 442
#define IDB_ARROW_CURVED 446
#define IDB_ARROW_PLAIN 450
#define IDB_ARROW_TAPERED_SELECTED 454
#define IDB_ARROW_CURVED_SELECTED 458
#define IDB_ARROW_PLAIN_SELECTED 462

// --- Context panel: fonts (four densities) ---
#define IDB_FONT_ARIAL 466
#define IDB_FONT_ARIAL_SELECTED 470
#define IDB_FONT_COMIC 474
#define IDB_FONT_COMIC_SELECTED 478
#define IDB_FONT_GEORGIA 482
#define IDB_FONT_GEORGIA_SELECTED 486

// --- Context panel: text backgrounds (four densities) ---
#define IDB_TEXT_BACKGROUND_BLACK 490
#define IDB_TEXT_BACKGROUND_BLACK_SELECTED 494
#define IDB_TEXT_BACKGROUND_WHITE 498
#define IDB_TEXT_BACKGROUND_WHITE_SELECTED 502
#define IDB_TEXT_BACKGROUND_NONE 506
#define IDB_TEXT_BACKGROUND_NONE_SELECTED 510

// --- Context panel: shapes (four densities) ---
#define IDB_SHAPE_CIRCLE 514
#define IDB_SHAPE_CIRCLE_SELECTED 518
#define IDB_SHAPE_LINE 522
#define IDB_SHAPE_LINE_SELECTED 526
#define IDB_SHAPE_RECTANGLE 538
#define IDB_SHAPE_RECTANGLE_SELECTED 542
#define IDB_SHAPE_STAR 546
#define IDB_SHAPE_STAR_SELECTED 550

// --- Crop buttons: left cap, tiled middle and right cap (four densities) ---
#define IDB_CROP_CANCEL_LEFT 554
#define IDB_CROP_CANCEL_MIDDLE 558
#define IDB_CROP_CANCEL_RIGHT 562
#define IDB_CROP_CANCEL_PRESSED_LEFT 566
#define IDB_CROP_CANCEL_PRESSED_MIDDLE 570
#define IDB_CROP_CANCEL_PRESSED_RIGHT 574
#define IDB_CROP_APPLY_LEFT 590
#define IDB_CROP_APPLY_MIDDLE 594
#define IDB_CROP_APPLY_RIGHT 598
#define IDB_CROP_APPLY_PRESSED_LEFT 602
#define IDB_CROP_APPLY_PRESSED_MIDDLE 606
#define IDB_CROP_APPLY_PRESSED_RIGHT 610

// --- Single pictures ---
#define IDB_TASK_DIALOG_SAVE 578
#define IDB_WELCOME_LOGO 579

// --- Zoom buttons: 16 x 16 and the double size, black on transparent for tinting ---
#define IDB_ZOOM_OUT 617
#define IDB_ZOOM_IN 618
#define IDB_ZOOM_OUT_2X 619
#define IDB_ZOOM_IN_2X 620
