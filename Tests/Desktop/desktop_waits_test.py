#!/usr/bin/env python3
"""The desktop tier's waits, without a display, on a clock of their own: a probe that meets a window not
answering for a moment is asked again, a look at the screen is taken again until the window has
painted, a program that ended fails at once, and the time a wait allows grows with the machine's load
up to the scenario's own limit."""

import os
import subprocess
import sys
import types
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_tests as tier  # noqa: E402


class Clock:
    """time.monotonic and time.sleep of a clock that moves only when slept on."""

    def __init__(self):
        self.now = 1000.0

    def monotonic(self):
        return self.now

    def sleep(self, seconds):
        self.now += seconds


class Waits(unittest.TestCase):
    def setUp(self):
        self.clock = Clock()
        self.factor = 1.0
        self.limit = None  # the scenario's alarm: seconds from its start, or none
        start = self.clock.now
        left = lambda which: (max(self.limit - (self.clock.now - start), 1e-6) if self.limit else 0.0, 0.0)
        self.saved = tier.time, tier.signal, tier.load_factor
        tier.time = self.clock
        tier.signal = types.SimpleNamespace(ITIMER_REAL=tier.signal.ITIMER_REAL, getitimer=left)
        tier.load_factor = lambda: self.factor

    def tearDown(self):
        tier.time, tier.signal, tier.load_factor = self.saved

    def answers(self, *answers):
        """A geometry probe giving these answers in turn (an exception is raised), then the last one."""
        queue = list(answers)

        def geometry(window=None):
            answer = queue.pop(0) if len(queue) > 1 else queue[0]
            if isinstance(answer, Exception):
                raise answer
            return answer
        return geometry

    def test_a_window_not_answering_for_a_moment_is_asked_again(self):
        geometry = self.answers(None, subprocess.TimeoutExpired("xwininfo", 20), None, (10, 20, 300, 200))
        self.assertTrue(tier.wait_for("the palette moved", lambda: abs(geometry()[0] - 10) < 40, 5))

        # Settling counts from the last change; a window unshown for a moment is a change.
        geometry = self.answers((0, 0, 50, 50), None, subprocess.TimeoutExpired("xwininfo", 20), (5, 5, 60, 60))
        program = types.SimpleNamespace(desk=types.SimpleNamespace(geometry=geometry), check_alive=lambda: None,
                                        cpu_ticks=lambda: 0)
        start = self.clock.now
        self.assertEqual(tier.Program.wait_settled(program, 1, steady=2.0), (5, 5, 60, 60))
        self.assertLess(self.clock.now - start, 3.0)

    def test_a_probe_that_never_answers_fails_at_its_time_naming_the_error(self):
        unshown = self.answers(None)
        with self.assertRaises(tier.Failure) as failed:
            tier.wait_for("the palette moved", lambda: unshown()[0], 5)
        self.assertIn("the palette moved", str(failed.exception))
        self.assertIn("TypeError", str(failed.exception))
        self.assertAlmostEqual(self.clock.now - 1000.0, 5.0, delta=0.1)

    def test_a_look_at_the_screen_is_taken_again_until_the_window_has_painted(self):
        looks = iter([False, False, True])

        def look():
            tier.check(next(looks), "the fan-out drawing: 0 dark and 1587 light of 1600 sample points")
        tier.until_it_holds(look)
        with self.assertRaisesRegex(tier.Failure, "^the fan-out drawing: 0 dark"):
            tier.until_it_holds(lambda: tier.check(False, "the fan-out drawing: 0 dark and 1600 light"))

    def test_a_program_that_ended_fails_at_once(self):
        def ended():
            raise tier.Failure("the program ended (status -11)")
        with self.assertRaisesRegex(tier.Failure, "status -11"):
            tier.wait_for("a window", ended, 10)
        self.assertEqual(self.clock.now, 1000.0)

    def test_the_time_allowed_grows_with_the_load_up_to_the_scenario_limit(self):
        due = self.clock.now + 40

        def late():
            return self.clock.now >= due
        with self.assertRaises(tier.Failure):
            tier.wait_for("a window shown late", late, 15)
        self.assertLess(self.clock.now - 1000.0, 16)

        # Four times the cores' load: 60 s for a wait of 15.
        self.clock.now, due, self.factor = 1000.0, 1040.0, 4.0
        self.assertTrue(tier.wait_for("a window shown late", late, 15))

        # The scenario's alarm 30 s away: the wait gives up before it, with its own message.
        self.clock.now, due, self.limit = 1000.0, 1040.0, 30.0
        with self.assertRaisesRegex(tier.Failure, "a window shown late"):
            tier.wait_for("a window shown late", late, 15)
        self.assertAlmostEqual(self.clock.now - 1000.0, 30 - tier.LIMIT_MARGIN, delta=0.1)

        # Settling and idling grow the same way.
        self.clock.now, self.limit = 1000.0, None
        moving = iter(range(10**6))
        program = types.SimpleNamespace(desk=types.SimpleNamespace(geometry=lambda w: (next(moving), 0, 9, 9)),
                                        check_alive=lambda: None, cpu_ticks=lambda: 0)
        with self.assertRaisesRegex(tier.Failure, "did not settle"):
            tier.Program.wait_settled(program, 1, timeout=15)
        self.assertAlmostEqual(self.clock.now - 1000.0, 60, delta=0.2)


if __name__ == "__main__":
    unittest.main()
