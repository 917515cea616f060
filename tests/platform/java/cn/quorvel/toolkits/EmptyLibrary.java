package cn.quorvel.toolkits;

/** A class without the toolkit's methods: every call shape finds its method missing. */
public final class EmptyLibrary {
    private EmptyLibrary() {}

    /** Same name as a toolkit method but another signature: still missing for "(I)V". */
    public static int doShake(String pattern) { return 0; }
}
