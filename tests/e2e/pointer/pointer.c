/* A pointer for tests on a wlroots compositor: one virtual pointer that
 * lives as long as this process, driven by lines on standard input:
 *   move X Y       to output-layout pixel (X, Y) of a W x H layout
 *   press N        button N (1 left, 2 middle, 3 right)
 *   release N
 * Usage: pointer W H. Each line is answered "ok" once the compositor has
 * taken it (after a round trip), or "error ..." on a line it cannot do. */
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <time.h>
#include <wayland-client.h>

#include "wayland_client.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

static uint32_t now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static uint32_t button_code(int n) {
  return n == 1 ? BTN_LEFT : n == 2 ? BTN_MIDDLE : n == 3 ? BTN_RIGHT : 0;
}

int main(int argc, char **argv) {
  unsigned width, height;
  if (argc != 3 || sscanf(argv[1], "%u", &width) != 1 || sscanf(argv[2], "%u", &height) != 1) {
    fprintf(stderr, "usage: pointer WIDTH HEIGHT\n");
    return 2;
  }
  struct wayland_client client;
  if (wayland_client_connect(&client, "pointer", &zwlr_virtual_pointer_manager_v1_interface) < 0)
    return 1;
  struct wl_display *display = client.display;
  if (!client.manager) {
    fprintf(stderr, "pointer: the compositor has no virtual pointers\n");
    return 1;
  }
  struct zwlr_virtual_pointer_v1 *pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(client.manager, client.seat);
  wl_display_roundtrip(display);
  setvbuf(stdout, NULL, _IOLBF, 0);
  printf("ready\n");

  char line[128];
  while (fgets(line, sizeof line, stdin)) {
    unsigned x, y;
    int n;
    if (sscanf(line, "move %u %u", &x, &y) == 2) {
      zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, width, height);
    } else if (sscanf(line, "press %d", &n) == 1 && button_code(n)) {
      zwlr_virtual_pointer_v1_button(pointer, now_ms(), button_code(n),
                                     WL_POINTER_BUTTON_STATE_PRESSED);
    } else if (sscanf(line, "release %d", &n) == 1 && button_code(n)) {
      zwlr_virtual_pointer_v1_button(pointer, now_ms(), button_code(n),
                                     WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
      printf("error: cannot do %s", line);
      continue;
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    if (wl_display_roundtrip(display) < 0) {
      fprintf(stderr, "pointer: the compositor went away\n");
      return 1;
    }
    printf("ok\n");
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_disconnect(display);
  return 0;
}
