unless (-s $files[1]) { die if !-e _ or -d($dir) }
my @w = qw,a b, ; $x =~ m,a'b,i; s{a{b}}
  {c}gx;
if ($line =~ /^
    (\w+)  # name ' quote
   /x) { print time / 60, $n // 1 }
print $fh <<'----END OF IT----', << "  E", (1<<index($f, 'x'));
body 'one
----END OF IT----
  body "two
  E
paraprint <<~EOF;
    it's
    EOF
format STDOUT =
@<<<< don't
$name
.
*SEP = *" ; $main'x = $$ref;
=head1 NAME

text 'x

=cut
__DATA__ # rows
'data
