/* What the test clients of our own for a wlroots compositor share: the
 * connection, its seat and the one protocol's manager each of them drives. */
#ifndef BPM_TESTS_E2E_WAYLAND_CLIENT_H
#define BPM_TESTS_E2E_WAYLAND_CLIENT_H

#include <wayland-client.h>

struct wayland_client {
  struct wl_display *display;
  struct wl_seat *seat; /* the first seat, or NULL when there is none */
  void *manager;        /* the manager asked for, or NULL when there is none */
};

/* Connects to the display of WAYLAND_DISPLAY and binds, at version 1, its
 * first seat and the global of manager_interface, after one round trip.
 * Returns 0, or -1 having said on stderr, as program, that there is no
 * display. The registry goes on writing into client: it must outlive the
 * connection. */
int wayland_client_connect(struct wayland_client *client, const char *program,
                           const struct wl_interface *manager_interface);

#endif
