"""A time bound on every wait of python-xlib for its X server.

python-xlib (0.33) waits on its socket with select() and no timeout, for a
reply and for room to send: a reply that never comes hangs the test until
ctest kills it. Imported once (x_desktop does), this bounds each such wait
to LIMIT seconds; past it the connection is closed and the call fails
naming the request it waited for (docs/quirks.md: python-xlib-unbounded-wait).
A wait for an event (next_event) is left as it is: no event may be due.
"""

import select
import threading

from Xlib.protocol import display as protocol_display

from waiting import SLOW

# A reply of a live Xvfb takes milliseconds; at a load of 80, under 1 s.
LIMIT = 30 * SLOW


class NoReply(TimeoutError):
    pass


_waiting = threading.local()   # .for_event: this thread waits in next_event


class _BoundedSelect:
    """The select module as python-xlib's display sees it: a wait with no
    timeout gets LIMIT instead, and raises NoReply past it."""
    error = select.error

    @staticmethod
    def select(read, write, other, timeout=None):
        if timeout is not None or getattr(_waiting, "for_event", False):
            return select.select(read, write, other, timeout)
        ready = select.select(read, write, other, LIMIT)
        if not any(ready):
            raise NoReply
        return ready


_send_and_recv = protocol_display.Display.send_and_recv


def _bounded_send_and_recv(self, flush=False, event=False, request=None, recv=False):
    if event:   # next_event: unbounded, as it was
        _waiting.for_event = True
        try:
            return _send_and_recv(self, flush, event, request, recv)
        finally:
            _waiting.for_event = False
    try:
        return _send_and_recv(self, flush, event, request, recv)
    except NoReply:
        waited = [type(r).__name__ for r in (self.sent_requests or [])
                  if getattr(r, "_serial", None) == request]
        what = (f"the reply to {waited[0]} (request {request})" if waited
                else f"request {request}'s reply" if request is not None
                else "the X server to take our requests")
        # Closed: the next call fails at once with this cause, instead of
        # waiting on the half-done exchange python-xlib leaves behind.
        self.recv_active = self.send_active = 0
        self.close_internal(f"no answer from the X server in {LIMIT:.0f} s, waiting for {what}")
        raise NoReply(f"no answer from the X server {self.display_name} in {LIMIT:.0f} s, "
                      f"waiting for {what}") from None


def install():
    if protocol_display.Display.send_and_recv is not _bounded_send_and_recv:
        protocol_display.select = _BoundedSelect
        protocol_display.Display.send_and_recv = _bounded_send_and_recv


install()
