void platformPlaceholder() {}
