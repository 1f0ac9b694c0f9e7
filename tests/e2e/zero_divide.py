"""Two taps in one millisecond, as a user meets them: one error box with the
title as caption, the division-by-zero text, an OK button and the stop
icon; the strip is blocked while it is open and works on after OK."""

import time

import one_tick
import waiting
from program_texts import FIRST_TAP_TEXT, START_TEXT, ZERO_DIVIDE_TEXT


def double_tap_in_one_tick(case, program, holding_reset=False):
    """Two presses in one millisecond (one_tick.double_tap); returns the
    time they were sent and the box's X windows."""
    d = case.desktop
    return one_tick.double_tap(
        case, program, case.layout.reset.centre(),
        boxes=lambda: [w for w in d.windows_of(program) if w.id != program.window.id],
        display=lambda: d.display_text(program), holding_reset=holding_reset)


def close_box(case, box, ok):
    """Clicks the box's OK button (ok, its accessible) once it lies inside
    the box (an X window), and waits for the box to close."""
    d = case.desktop

    def ok_on_the_box():
        bx, by, bw, bh = d.client_geometry(box)
        x, y, w, h = d.screen_extents(ok)
        inside = bx <= x and x + w <= bx + bw and by <= y and y + h <= by + bh
        return (x + w // 2, y + h // 2) if inside and w > 0 else None

    d.click_on_screen(*waiting.wait_for(ok_on_the_box, 5, "the OK button inside the box"))
    waiting.wait_for(lambda: not d.viewable(box), 5, "the box to close on OK")


def check_press_is_cancelled(case, program):
    """A left press held on Reset when the box opens is no click when the
    button is released after: the box cancels it first."""
    d = case.desktop
    case.reset_and_wait(program)
    first, boxes = double_tap_in_one_tick(case, program, holding_reset=True)
    d.button(1, False)
    ok, = d.accessibles(d.dialogs(program)[0], d.atspi.ROLE_PUSH_BUTTON)
    close_box(case, boxes[0], ok)
    d.wait_active(program.window)
    d.wait_toolkit_active(program)
    case.tap_for_tempo(program, 2, first)


def stop_icon_pixels(d, box):
    """How many of the box's pixels are the red of its stop (critical) icon."""
    image = d.image(box)
    return sum(1 for y in range(image.height) for x in range(image.width)
               if (lambda r, g, b: r > 150 and g < 100 and b < 100)(*image.rgb(x, y)))


def check_same_tick_box(case, program, title):
    d = case.desktop
    first, boxes = double_tap_in_one_tick(case, program)
    # A second box would open right after the first: give it the time to.
    time.sleep(0.3 * waiting.SLOW)
    boxes = [w for w in d.windows_of(program) if w.id != program.window.id]
    case.assertEqual(len(boxes), 1, "not exactly one box")
    box = boxes[0]
    case.assertEqual(d.prop(box, "WM_NAME"), title)
    case.assertEqual(d.prop(box, "_NET_WM_NAME"), title)
    kinds = d.atom_names(d.prop(box, "_NET_WM_WINDOW_TYPE"))
    case.assertIn("_NET_WM_WINDOW_TYPE_DIALOG", kinds)
    case.assertEqual(d.display_text(program), FIRST_TAP_TEXT, "the error changed the display")

    dialogs = waiting.wait_for(lambda: d.dialogs(program), 5, "the box on the accessibility bus")
    case.assertEqual(len(dialogs), 1, [x.name for x in dialogs])
    texts = [n.name for n in d.accessibles(dialogs[0], d.atspi.ROLE_LABEL) if n.name]
    case.assertIn(ZERO_DIVIDE_TEXT, texts)
    buttons = d.accessibles(dialogs[0], d.atspi.ROLE_PUSH_BUTTON)
    case.assertEqual([b.name for b in buttons], ["OK"])

    case.assertGreater(stop_icon_pixels(d, box), 40, "no stop (critical) icon in the box")

    # While the box is open the strip takes no click: move the box off the
    # strip and click "Reset".
    d.move_window(box, 0, 0)
    waiting.wait_for(lambda: d.client_geometry(box)[1] < case.screen[1] // 4, 5,
                     "the box to move away")
    case.click_reset(program)
    # Nothing to wait for when nothing happens: a click taken would show at once.
    time.sleep(0.3 * waiting.SLOW)
    case.assertEqual(d.display_text(program), FIRST_TAP_TEXT, "Reset worked behind the box")
    case.assertTrue(d.viewable(box), "a click on the strip closed the box")

    close_box(case, box, buttons[0])
    d.wait_active(program.window)
    case.assertEqual(d.display_text(program), FIRST_TAP_TEXT)
    # Both taps counted: the next one shows two intervals since the first.
    d.wait_toolkit_active(program)
    case.tap_for_tempo(program, 2, first)
    case.click_reset(program)
    case.wait_display(program, START_TEXT)
