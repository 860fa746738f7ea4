Home-button menu speaker sounds (placeholder: the host menu is silent)
