"""The parts of the scenario runner tools/tour: a private X server and its input
(display), a Wine prefix with its snapshot (machine), the setup's and the uninstaller's
windows driven as a user drives them (wizard), and the scenarios (scenarios)."""
